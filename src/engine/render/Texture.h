#pragma once
// A texture as the renderer will use it: either an image file (PNG) by asset path, or a
// generated block of one colour. Textures are shared and immutable; hold them by shared
// pointer. The pixels of a file are decoded by the renderer when it uploads the texture; here
// only the file's header is read, for its size, so a bad file fails at load and not at draw.

#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace df {

class Texture {
 public:
  // The image at `assetPath` under the asset folder, loaded once and shared (safe from any
  // thread). Throws LoadError naming the file when it is missing or not a PNG image.
  [[nodiscard]] static std::shared_ptr<const Texture> Load(const std::string& assetPath);
  // A generated texture of `width` × `height` pixels all of `color` (RGBA in [0, 1]).
  [[nodiscard]] static std::shared_ptr<const Texture> Solid(Vec4 color, int width = 1, int height = 1);

  [[nodiscard]] const std::string& assetPath() const noexcept { return assetPath_; }  // "" if generated
  [[nodiscard]] bool generated() const noexcept { return assetPath_.empty(); }
  [[nodiscard]] int width() const noexcept { return width_; }    // pixels
  [[nodiscard]] int height() const noexcept { return height_; }  // pixels
  [[nodiscard]] Vec4 color() const noexcept { return color_; }   // a generated texture's colour

 private:
  Texture(std::string assetPath, int width, int height, Vec4 color)
      : assetPath_(std::move(assetPath)), width_(width), height_(height), color_(color) {}

  std::string assetPath_;
  int width_ = 0;
  int height_ = 0;
  Vec4 color_{1, 1, 1, 1};
};

}  // namespace df
