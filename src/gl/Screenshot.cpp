/*
 * Copies a framebuffer region into an RGBA image and moves such images to and from PNG files.
 * OpenGL returns rows bottom first, so Read flips them and makes row 0 the top. The other
 * functions work on the same unpadded layout of four bytes a pixel.
 */
#include "gl/Screenshot.h"

#include "gl/GlApi.h"
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>
#include <system_error>

namespace df::gl {

std::array<std::uint8_t, 4> PixelImage::At(int x, int y) const {
  // The caller keeps x and y inside the image. With width 10, pixel (3, 2) starts at byte 4 * (2 *
  // 10 + 3) = 92.
  const std::size_t i = 4 * (static_cast<std::size_t>(y) * width + x);
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

PixelImage Screenshot::Read(const Viewport& region) {
  PixelImage image{region.width, region.height, {}};
  std::vector<std::uint8_t> bottomFirst(static_cast<std::size_t>(region.width) * region.height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(region.x, region.y, region.width, region.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomFirst.data());
  image.rgba.resize(bottomFirst.size());
  const std::size_t row = static_cast<std::size_t>(region.width) * 4;
  for (int y = 0; y < region.height; ++y) {
    // With height 3, output row 0 comes from row 2 as read.
    std::memcpy(image.rgba.data() + row * y, bottomFirst.data() + row * (region.height - 1 - y), row);
  }
  // The frame is what the player sees: no see-through pixels in a screenshot.
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

bool Screenshot::SavePng(const PixelImage& image, const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  // With ec this call does not throw; a folder that could not be made shows up as a failed write
  // below.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (image.width <= 0 || image.height <= 0 ||
      !stbi_write_png(file.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    error = "cannot write the screenshot " + file.string();
    return false;
  }
  return true;
}

PixelImage Screenshot::LoadPng(const std::filesystem::path& file) {
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(file.c_str(), &w, &h, &n, 4);
  if (!px) return {};
  PixelImage image{w, h, std::vector<std::uint8_t>(px, px + static_cast<std::size_t>(w) * h * 4)};
  stbi_image_free(px);
  return image;
}

}  // namespace df::gl
