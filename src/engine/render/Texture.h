#pragma once
// A texture as the renderer will use it: an image file (PNG) by asset path, or a generated one
// whose pixels are made here. Textures are shared and immutable; hold them by shared pointer.
// The pixels of a file are decoded by the renderer when it uploads the texture; here only the
// file's header is read, for its size, so a bad file fails at load and not at draw.
//
// Generated textures are addressed from scene files by reserved names that start with "gen:":
//   gen:letter_A  warm orange with diagonal stripes and a large "A"
//   gen:letter_B  blue with dots and a large "B"
//   gen:letter_C  green and white checks and a large "C"
//   gen:white     plain white (a sprite that only carries its colour)
//   gen:glow      a soft white radial glow fading to transparent
//   gen:circle    a white disc with a smooth edge, transparent outside
//   gen:tick      a dark disc with a white tick, transparent outside
//   gen:cross     a dark disc with a white cross, transparent outside
// The three letters differ in hue, brightness and pattern, so they read apart without colour.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace df {

class Texture {
 public:
  // Names starting with this are generated textures, never files.
  static constexpr std::string_view kGeneratedPrefix = "gen:";

  // The largest picture side, in pixels: a file's header sizes the memory its decoding and
  // upload take, and the game's pictures are a few hundred pixels.
  static constexpr int kMostSide = 4096;

  // The image at `assetPath` under the asset folder, loaded once and shared (safe from any
  // thread), or the generated texture of a "gen:" name. Throws LoadError naming the file when
  // it is missing, not a PNG image or larger than kMostSide on a side, or naming an unknown
  // generated texture, and AssetPathError for a name outside the asset folder.
  [[nodiscard]] static std::shared_ptr<const Texture> Load(const std::string& assetPath);
  // The stand-in for a texture file that cannot be used (missing, unreadable, not a PNG): a
  // small magenta check, plainly wrong on screen whatever the lighting. One shared instance.
  [[nodiscard]] static std::shared_ptr<const Texture> Missing();
  // A generated texture of `width` × `height` pixels all of `color` (RGBA in [0, 1]).
  [[nodiscard]] static std::shared_ptr<const Texture> Solid(Vec4 color, int width = 1, int height = 1);
  // The shared generated texture of a reserved name ("gen:letter_A"), or nullptr when no
  // texture has that name. Safe from any thread.
  [[nodiscard]] static std::shared_ptr<const Texture> Generated(std::string_view name);
  // Every reserved name, in the order listed above.
  [[nodiscard]] static const std::vector<std::string>& GeneratedNames();

  // Draws the letter of a letter texture: a coverage mask of `letter` (0 empty to 255 inked),
  // `size` × `size` bytes, the top row first, the letter centred and `height` pixels tall;
  // empty when it cannot. The UI module sets one that draws with the game's own font (Font);
  // until one is set, and when it gives nothing, letters come from a small built-in bitmap.
  // Set it before the first letter texture's pixels are made.
  using LetterInk = std::vector<std::uint8_t> (*)(char letter, int size, int height);
  static void SetLetterInk(LetterInk ink) noexcept;

  [[nodiscard]] const std::string& assetPath() const noexcept { return assetPath_; }  // "" if generated
  [[nodiscard]] bool generated() const noexcept { return assetPath_.empty(); }
  // Where a file texture's image is on disk (checked to lie inside the asset folder when
  // loaded); "" if generated.
  [[nodiscard]] const std::string& file() const noexcept { return file_; }
  // What a scene file calls it: the asset path, the reserved "gen:" name, or "" for Solid.
  [[nodiscard]] const std::string& name() const noexcept { return name_; }
  [[nodiscard]] int width() const noexcept { return width_; }    // pixels
  [[nodiscard]] int height() const noexcept { return height_; }  // pixels
  [[nodiscard]] Vec4 color() const noexcept { return color_; }   // a Solid texture's colour
  // A generated texture's pixels: RGBA, 8 bits each, width × height, the top row first (as in
  // an image file). Empty for a file texture. A reserved texture's pixels are made on the first
  // call (safe from any thread), so a run that never draws never pays for them.
  [[nodiscard]] const std::vector<std::uint8_t>& pixels() const;

 private:
  using PixelMaker = std::function<std::vector<std::uint8_t>()>;

  Texture(std::string assetPath, std::string name, int width, int height, Vec4 color,
          std::vector<std::uint8_t> pixels = {}, PixelMaker makePixels = {})
      : assetPath_(std::move(assetPath)), name_(std::move(name)), width_(width), height_(height),
        color_(color), makePixels_(std::move(makePixels)), pixels_(std::move(pixels)) {}

  std::string assetPath_;
  std::string file_;
  std::string name_;
  int width_ = 0;
  int height_ = 0;
  Vec4 color_{1, 1, 1, 1};
  PixelMaker makePixels_;  // empty when the pixels are given up front
  mutable std::once_flag pixelsMade_;
  mutable std::vector<std::uint8_t> pixels_;
};

}  // namespace df
