#pragma once
// Decoding of sound files into 16-bit samples: Ogg Vorbis and plain PCM WAV (8 or 16 bit).
// Pure data in, data out: no device, no files read here (the caller reads the bytes).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace df {

struct PcmSound {
  int channels = 0;      // 1 or 2
  int sampleRate = 0;    // samples per second per channel
  std::vector<std::int16_t> samples;  // interleaved

  [[nodiscard]] bool empty() const noexcept { return samples.empty(); }
  // Playing time in seconds.
  [[nodiscard]] double seconds() const noexcept {
    return channels > 0 && sampleRate > 0
               ? static_cast<double>(samples.size()) / channels / sampleRate
               : 0.0;
  }
};

// Decodes `bytes` (the whole file). On failure returns an empty sound and sets `error` to what
// is wrong ("not an Ogg Vorbis or WAV file", "WAV: 24-bit samples are not supported").
[[nodiscard]] PcmSound DecodeSound(std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace df
