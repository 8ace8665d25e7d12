#pragma once
// Reads back what was drawn and saves it as a PNG image. Reads the bound read framebuffer
// (the window's back buffer or the offscreen framebuffer), so call it after drawing a frame
// and before presenting it.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "gl/Letterbox.h"

namespace df::gl {

// RGBA8 pixels, the top row first (as in an image file).
struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  // The pixel at (x, y), y counted from the top, as {r, g, b, a}.
  [[nodiscard]] std::array<std::uint8_t, 4> At(int x, int y) const;
};

class Screenshot {
 public:
  // The pixels of `region` of the bound read framebuffer.
  [[nodiscard]] static PixelImage Read(const Viewport& region);
  // Writes `image` as a PNG file, creating its folder; false with `error` naming the file.
  static bool SavePng(const PixelImage& image, const std::filesystem::path& file, std::string& error);
  // A PNG file read back (for tests and tools); empty when it cannot be read.
  [[nodiscard]] static PixelImage LoadPng(const std::filesystem::path& file);
};

}  // namespace df::gl
