#pragma once
// An OpenGL 3.3 core context with no window and no display server (EGL on Mesa's surfaceless
// platform), drawing into a framebuffer object of a fixed size. Headless runs use it for
// screenshots and tests for real rendering; software rendering (llvmpipe) is enough.
//
// Lifetime: the context is current on the creating thread from Create until destruction; GL
// objects made meanwhile (a Renderer's) must be released before it goes.

#include <memory>
#include <string>

#include "gl/Letterbox.h"

namespace df::desktop {

class OffscreenContext {
 public:
  // A context with a `width` × `height` RGBA8 + depth framebuffer, bound for drawing and
  // reading. Null, with `error` saying why, when EGL or GL 3.3 is not available.
  [[nodiscard]] static std::unique_ptr<OffscreenContext> Create(int width, int height, std::string& error);
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  // Binds the framebuffer again (after anyone else bound another).
  void Bind() const;
  [[nodiscard]] gl::Viewport viewport() const { return {0, 0, width_, height_}; }

 private:
  OffscreenContext() = default;
  void* display_ = nullptr;  // EGLDisplay
  void* context_ = nullptr;  // EGLContext
  unsigned framebuffer_ = 0, colour_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace df::desktop
