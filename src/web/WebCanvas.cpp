#include "web/WebCanvas.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"
#include "gl/GlApi.h"
#include "gl/Renderer.h"
#include "gl/Screenshot.h"

namespace df::web {
namespace {

constexpr const char* kCanvas = "#canvas";

// A phone held sideways: a landscape page on a touch screen where the 9:16 game would be
// narrower than this many CSS pixels (its labels too small to read, its buttons to hit).
constexpr double kNarrowestSidewaysGame = 360.0;

// The page's safe area (env(safe-area-inset-*), on the page's #safe element) as insets in CSS
// pixels: left, top, right, bottom.
EM_JS(void, DfSafeInsets, (double* out), {
  const safe = document.getElementById("safe");
  const r = safe ? safe.getBoundingClientRect() : null;
  const v = r ? [r.left, r.top, innerWidth - r.right, innerHeight - r.bottom] : [0, 0, 0, 0];
  for (let i = 0; i < 4; ++i) HEAPF64[(out >> 3) + i] = Math.max(0, v[i] || 0);
});

EM_JS(int, DfTouchScreen, (), { return matchMedia("(pointer: coarse)").matches ? 1 : 0; });

}  // namespace

std::unique_ptr<WebCanvas> WebCanvas::Create(std::string& error) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = false;
  attributes.depth = true;
  attributes.stencil = false;
  attributes.antialias = false;
  // A screenshot reads the frame back after it was drawn, as the desktop does.
  attributes.preserveDrawingBuffer = false;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
  if (context <= 0) {
    error = "this browser cannot draw with WebGL2";
    return nullptr;
  }
  emscripten_webgl_make_context_current(context);
  std::unique_ptr<WebCanvas> canvas(new WebCanvas());
  canvas->context_ = static_cast<int>(context);
  // The renderer builds its GL objects in the current context, so the context is made current
  // first. If this fails, the destructor of `canvas` destroys the context already stored in it.
  canvas->renderer_ = gl::Renderer::Create(error);
  if (!canvas->renderer_) {
    error = "cannot draw: " + error;
    return nullptr;
  }
  canvas->Fit();
  canvas->renderer_->WarmUp();
  return canvas;
}

WebCanvas::~WebCanvas() {
  renderer_.reset();  // before its context
  if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

void WebCanvas::Fit() {
  double cssWidth = 0, cssHeight = 0;
  emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
  const double ratio = emscripten_get_device_pixel_ratio();
  if (cssWidth == cssWidth_ && cssHeight == cssHeight_ && width_ > 0) return;
  cssWidth_ = std::max(cssWidth, 1.0);
  cssHeight_ = std::max(cssHeight, 1.0);
  // The device's pixels, unless that makes more than the budget.
  scale_ = std::min(ratio > 0 ? ratio : 1.0, std::sqrt(kMostPixels / (cssWidth_ * cssHeight_)));
  width_ = std::max(1, static_cast<int>(std::lround(cssWidth_ * scale_)));
  height_ = std::max(1, static_cast<int>(std::lround(cssHeight_ * scale_)));
  emscripten_set_canvas_element_size(kCanvas, width_, height_);
  area_ = gl::GameArea(width_, height_);
  Input::SetScreenSize(area_.width, area_.height);
  // The insets as far as they reach into the game area, in its pixels.
  double css[4] = {0, 0, 0, 0};
  DfSafeInsets(css);
  const Vec4 areaCss = gameAreaCss();
  const auto into = [this](double inset, double bar) { return static_cast<float>(std::max(0.0, inset - bar) * scale_); };
  Input::SetSafeInsets(Vec4(into(css[0], areaCss.x), into(css[1], areaCss.y),
                            into(css[2], cssWidth_ - areaCss.x - areaCss.z),
                            into(css[3], cssHeight_ - areaCss.y - areaCss.w)));
  sideways_ = cssWidth_ > cssHeight_ && DfTouchScreen() &&
              gl::Letterbox(static_cast<int>(cssWidth_), static_cast<int>(cssHeight_)).width < kNarrowestSidewaysGame;
}

void WebCanvas::Draw(World& world) {
  emscripten_webgl_make_context_current(context_);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width_, height_);
  // A scissor left enabled would clip the clear, and the clear is what paints the bars black.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const Vec2 screen(static_cast<float>(Input::screenWidth()), static_cast<float>(Input::screenHeight()));
  renderer_->Draw(world, area_, screen);
}

bool WebCanvas::SaveFrame(const std::filesystem::path& file, std::string& error) {
  return gl::Screenshot::SavePng(gl::Screenshot::Read(area_), file, error);
}

Vec2 WebCanvas::ToScreen(double cssX, double cssY, bool* inside) const {
  const Vec2 backing(static_cast<float>(cssX * scale_), static_cast<float>(cssY * scale_));
  const Vec2 screen(static_cast<float>(Input::screenWidth()), static_cast<float>(Input::screenHeight()));
  return gl::WindowToScreen(backing, height_, area_, screen, inside);
}

Vec4 WebCanvas::gameAreaCss() const {
  // area_.y counts up from the bottom edge, CSS down from the top: a 900-high area at y = 40 in a
  // store 1000 high starts 1000 - 940 = 60 pixels down.
  const double top = height_ - (area_.y + area_.height);
  return Vec4(static_cast<float>(area_.x / scale_), static_cast<float>(top / scale_),
              static_cast<float>(area_.width / scale_), static_cast<float>(area_.height / scale_));
}

}  // namespace df::web
