/*
 * Turns a complete sound file held in memory into interleaved 16-bit samples. DecodeSound picks
 * the decoder from the leading bytes, not from a file name: Ogg data goes through stb_vorbis,
 * while WAV data is walked chunk by chunk up to its sample data. Both paths accept one or two
 * channels and cap the sample count. A failure sets `error` and yields a sound without samples.
 */
#include "engine/audio/SoundFile.h"

#include <cstdlib>
#include <cstring>
#include <limits>

// The decoder is compiled here, into the engine, so every platform decodes with the same code.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpragmas"
#pragma GCC diagnostic ignored "-Wunknown-warning-option"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wtype-limits"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-qual"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wuseless-cast"
#endif
// Both switches must stand before the include; they drop the decoder's file and push-data
// functions, as input here is one memory block.
#define STB_VORBIS_NO_STDIO 1
#define STB_VORBIS_NO_PUSHDATA_API 1
#include <stb/stb_vorbis.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace df {
namespace {

// Sounds longer than this are refused: a broken length field must not ask for gigabytes.
constexpr std::size_t kMostSamples = 60u * 48000u * 2u;

// Assembled byte by byte, so neither host byte order nor alignment matters: 44 AC 00 00 (hex)
// gives 44100.
std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}
std::uint16_t Le16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

PcmSound DecodeVorbis(std::span<const std::uint8_t> bytes, std::string& error) {
  // The decoder takes its length as an int, so a larger size would not survive the cast below.
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    error = "Ogg Vorbis: file too large";
    return {};
  }
  int channels = 0;
  int rate = 0;
  short* output = nullptr;
  const int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()),
                                              &channels, &rate, &output);
  PcmSound sound;
  if (frames <= 0 || !output || channels < 1 || channels > 2 || rate <= 0) {
    error = "Ogg Vorbis: cannot decode (damaged, or not mono/stereo)";
  } else if (static_cast<std::size_t>(frames) * channels > kMostSamples) {
    error = "Ogg Vorbis: longer than a minute";
  } else {
    sound.channels = channels;
    sound.sampleRate = rate;
    // `frames` counts per channel: 1000 stereo frames are 2000 values.
    sound.samples.assign(output, output + static_cast<std::size_t>(frames) * channels);
  }
  // The decoder allocates this with malloc; it is freed on every outcome, and null is harmless.
  std::free(output);
  return sound;
}

PcmSound DecodeWav(std::span<const std::uint8_t> bytes, std::string& error) {
  const std::uint8_t* p = bytes.data();
  // Chunks start after the 12-byte RIFF/WAVE header, which DecodeSound has already checked.
  std::size_t at = 12;
  int channels = 0, rate = 0, bits = 0;
  bool haveFormat = false;
  while (at + 8 <= bytes.size()) {
    const std::uint32_t size = Le32(p + at + 4);
    const std::size_t body = at + 8;
    // The loop condition keeps `body` within the file, so this subtraction cannot wrap, whereas
    // adding `size` to `body` might on a 32-bit build.
    if (size > bytes.size() - body) {
      error = "WAV: a chunk runs past the end of the file";
      return {};
    }
    if (std::memcmp(p + at, "fmt ", 4) == 0) {
      if (size < 16) {
        error = "WAV: format chunk too short";
        return {};
      }
      if (Le16(p + body) != 1) {
        error = "WAV: only plain PCM is supported";
        return {};
      }
      channels = Le16(p + body + 2);
      rate = static_cast<int>(Le32(p + body + 4));
      bits = Le16(p + body + 14);
      haveFormat = true;
    } else if (std::memcmp(p + at, "data", 4) == 0) {
      if (!haveFormat) {
        error = "WAV: data before the format chunk";
        return {};
      }
      // A rate above the int range turned negative in the cast and is refused here.
      if (channels < 1 || channels > 2 || rate <= 0) {
        error = "WAV: only mono or stereo with a positive rate";
        return {};
      }
      // Must precede the division below, where fewer than 8 bits would give a zero divisor.
      if (bits != 8 && bits != 16) {
        error = "WAV: " + std::to_string(bits) + "-bit samples are not supported";
        return {};
      }
      const std::size_t count = size / (bits / 8);
      if (count > kMostSamples) {
        error = "WAV: longer than a minute";
        return {};
      }
      PcmSound sound;
      sound.channels = channels;
      sound.sampleRate = rate;
      // Drops an incomplete last frame: 5 stereo values become 4.
      sound.samples.resize(count - count % channels);
      for (std::size_t i = 0; i < sound.samples.size(); ++i) {
        // 8-bit WAV samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255
        // becomes 32512.
        sound.samples[i] = bits == 16 ? static_cast<std::int16_t>(Le16(p + body + 2 * i))
                                      : static_cast<std::int16_t>((int(p[body + i]) - 128) << 8);
      }
      if (sound.samples.empty()) error = "WAV: no samples";
      return sound;
    }
    at = body + size + (size & 1u);  // chunks are padded to an even size
  }
  error = "WAV: no data chunk";
  return {};
}

}  // namespace

PcmSound DecodeSound(std::span<const std::uint8_t> bytes, std::string& error) {
  error.clear();
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return DecodeVorbis(bytes, error);
  if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
      std::memcmp(bytes.data() + 8, "WAVE", 4) == 0) {
    return DecodeWav(bytes, error);
  }
  error = "not an Ogg Vorbis or WAV file";
  return {};
}

}  // namespace df
