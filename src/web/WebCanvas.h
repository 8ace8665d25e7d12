#pragma once
// The page's canvas as the game's draw target: a WebGL2 context on <canvas id="canvas">, drawn
// through the portable renderer. The canvas fills the page's viewport (CSS); its backing store
// follows the CSS size times a render scale, the device pixel ratio capped so that the frame
// stays within kMostPixels (software-rendered browsers keep 60 fps; a phone's GPU could do more,
// but a runner's UI and shapes gain little past this). The game area fills a portrait page
// from 9:16 to 9:22 (gl::GameArea), black bars beyond: at the sides of a wider page, at the
// top and bottom of a taller one. Input's screen size is the game area in backing pixels, so
// UI layout and the pointer agree, and its safe insets are the page's (a notch, the home bar).
// A phone held sideways (a landscape touch screen too small for the 9:16 game) is `sideways`.
//
// Lifetime: one canvas per page, made once the page is ready; the context lives as long.

#include <memory>
#include <string>

#include "app/Backend.h"
#include "engine/core/Math.h"
#include "gl/Letterbox.h"

namespace df::gl {
class Renderer;
}

namespace df::web {

class WebCanvas final : public app::DrawTarget {
 public:
  // Pixels of the backing store the render scale allows at most (540 × 960).
  static constexpr double kMostPixels = 540.0 * 960.0;

  // Makes the WebGL2 context and the renderer. Null with `error` when the browser has no
  // WebGL2 or the shaders do not build.
  [[nodiscard]] static std::unique_ptr<WebCanvas> Create(std::string& error);
  ~WebCanvas() override;

  // Follows the canvas's CSS size and the device pixel ratio: resizes the backing store when
  // they changed and updates Input's screen size and safe insets. Cheap when nothing changed;
  // call each frame.
  void Fit();
  // The page is a phone held sideways: the game waits under a sign until it is upright.
  [[nodiscard]] bool sideways() const noexcept { return sideways_; }

  void Draw(World& world) override;
  bool SaveFrame(const std::filesystem::path& file, std::string& error) override;

  // Maps a point in CSS pixels of the canvas (y down) to the game's screen space (pixels, y
  // up); `inside` says whether it lies in the game area rather than on a bar.
  [[nodiscard]] Vec2 ToScreen(double cssX, double cssY, bool* inside) const;
  // The game area in CSS pixels of the canvas: x, y (top-left, y down), width, height.
  [[nodiscard]] Vec4 gameAreaCss() const;

 private:
  WebCanvas() = default;

  int context_ = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
  std::unique_ptr<gl::Renderer> renderer_;
  double cssWidth_ = 0, cssHeight_ = 0;
  double scale_ = 1;
  int width_ = 0, height_ = 0;  // backing store, pixels
  gl::Viewport area_{};         // the game area in backing pixels, y up
  bool sideways_ = false;
};

}  // namespace df::web
