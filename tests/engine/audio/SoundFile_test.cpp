/*
 * Builds WAV files byte by byte in memory, decodes them with DecodeSound and checks the samples or
 * the reason for a refusal. Small helpers append little-endian numbers and tags to a byte vector,
 * and Wav strings them into a whole file whose header fields a test may set to unsupported or
 * untrue values. The last test runs the same decoder over the files in the assets folder. An empty
 * error string means success; a refusal gives a reason and an empty sound.
 */
#include "engine/audio/SoundFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace df {
namespace {

// Lowest byte first, as WAV stores its numbers: 16 becomes 10 00 00 00 in hex.
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Copies exactly four characters without the terminator, so the tag must have at least four.
void PutTag(std::vector<std::uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

// A WAV file; `dataBytes` lets a test claim more data than there is.
std::vector<std::uint8_t> Wav(int channels, int rate, int bits, const std::vector<std::uint8_t>& data,
                              int format = 1, std::uint32_t dataBytes = 0) {
  std::vector<std::uint8_t> b;
  PutTag(b, "RIFF");
  // The overall size stays 0, so decoding these files must not depend on it.
  Put32(b, 0);
  PutTag(b, "WAVE");
  PutTag(b, "LIST");  // an unknown chunk of odd size, padded, comes first
  // The pad byte is not counted in the size: a reader that steps only 3 bytes on would look for
  // "fmt " one byte too early.
  Put32(b, 3);
  b.insert(b.end(), {1, 2, 3, 0});
  PutTag(b, "fmt ");
  Put32(b, 16);
  Put16(b, static_cast<std::uint16_t>(format));
  Put16(b, static_cast<std::uint16_t>(channels));
  Put32(b, static_cast<std::uint32_t>(rate));
  // Bytes per second, then below it bytes per frame: 22050 Hz, 2 channels and 16 bits give 88200
  // and 4.
  Put32(b, static_cast<std::uint32_t>(rate * channels * bits / 8));
  Put16(b, static_cast<std::uint16_t>(channels * bits / 8));
  Put16(b, static_cast<std::uint16_t>(bits));
  PutTag(b, "data");
  // 0 stands for the true size, so an untrue claim of 0 bytes cannot be made through this
  // argument.
  Put32(b, dataBytes ? dataBytes : static_cast<std::uint32_t>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

TEST(SoundFile, DecodesSixteenAndEightBitWav) {
  std::string error;
  // Low byte first, 00 80 is 0x8000, or -32768, and FF 7F is 0x7FFF, or 32767; the two channels
  // stay interleaved.
  const PcmSound s16 = DecodeSound(Wav(2, 22050, 16, {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F}), error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(s16.channels, 2);
  EXPECT_EQ(s16.sampleRate, 22050);
  EXPECT_EQ(s16.samples, (std::vector<std::int16_t>{1, -1, -32768, 32767}));

  // 8-bit samples are unsigned around 128: 128 gives 0, 0 gives -128 * 256 = -32768, and 255 gives
  // 127 * 256 = 32512.
  const PcmSound s8 = DecodeSound(Wav(1, 8000, 8, {128, 0, 255}), error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(s8.samples, (std::vector<std::int16_t>{0, -32768, 127 << 8}));
  EXPECT_NEAR(s8.seconds(), 3.0 / 8000, 1e-12);
}

struct BadCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  const char* error;
};

TEST(SoundFile, BadFilesAreRefusedWithTheReason) {
  // The signature is right but the file ends inside the first page header, so the refusal must
  // come from the Ogg decoder and not from the format check.
  std::vector<std::uint8_t> truncatedOgg = {'O', 'g', 'g', 'S', 0, 2, 0, 0};
  // Each file breaks one rule and names the message it must get. The claim of 4000000000 bytes is
  // also beyond a signed 32-bit number, so a bounds check that overflows would show here.
  const std::vector<BadCase> cases = {
      {"empty", {}, "not an Ogg Vorbis or WAV file"},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not an Ogg Vorbis or WAV file"},
      {"compressed wav", Wav(1, 8000, 16, {0, 0}, 2), "WAV: only plain PCM is supported"},
      {"24-bit wav", Wav(1, 8000, 24, {0, 0, 0}), "WAV: 24-bit samples are not supported"},
      {"six channels", Wav(6, 8000, 16, {0, 0}), "WAV: only mono or stereo with a positive rate"},
      {"data past the end", Wav(1, 8000, 16, {0, 0}, 1, 4000000000u), "WAV: a chunk runs past the end of the file"},
      {"no samples", Wav(1, 8000, 16, {}), "WAV: no samples"},
      {"damaged ogg", truncatedOgg, "Ogg Vorbis: cannot decode (damaged, or not mono/stereo)"},
  };
  for (const BadCase& c : cases) {
    std::string error;
    const PcmSound s = DecodeSound(c.bytes, error);
    EXPECT_TRUE(s.empty()) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
}

// Every sound the game ships decodes, short effects stay short and the loops are long enough
// to loop.
TEST(SoundFile, TheGamesSoundsDecode) {
  const std::filesystem::path dir = std::filesystem::path(DF_ASSETS_DIR) / "sounds";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string error;
    const PcmSound s = DecodeSound(bytes, error);
    const std::string name = entry.path().stem().string();
    EXPECT_EQ(error, "") << name;
    EXPECT_EQ(s.channels, 1) << name;
    // True when the name starts with "music_": the search looks at position 0 only.
    if (name.rfind("music_", 0) == 0) {
      EXPECT_GT(s.seconds(), 5.0) << name;
    } else {
      EXPECT_LT(s.seconds(), 2.0) << name;
    }
    ++files;
  }
  // Without this an empty folder would pass with nothing checked.
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace df
