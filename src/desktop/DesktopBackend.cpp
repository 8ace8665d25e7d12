/*
 * Pairs a window or an offscreen context with a renderer and offers the pair to the app as a draw
 * target. The backend's open functions make the context first and the renderer second, then hand
 * both to a target that owns them and releases them in the opposite order. SaveFrame reads back
 * the rectangle that Draw uses, so it belongs after a Draw. Everything else a window can do is
 * passed on to Window, with its types converted to the app's.
 */
#include "desktop/DesktopBackend.h"

#include "engine/core/Input.h"
#include "desktop/OffscreenContext.h"
#include "gl/Renderer.h"
#include "gl/Screenshot.h"
#include "desktop/Window.h"

namespace df::desktop {
namespace {

class WindowTarget final : public app::DesktopWindow {
 public:
  WindowTarget(std::unique_ptr<Window> window, std::unique_ptr<gl::Renderer> renderer)
      : window_(std::move(window)), renderer_(std::move(renderer)) {}
  // Members are destroyed in reverse order of declaration, so the renderer would go first anyway;
  // the explicit reset keeps that order if the fields are ever rearranged.
  ~WindowTarget() override { renderer_.reset(); }  // before its context

  void Draw(World& world) override {
    window_->BeginFrame();
    // Kept for SaveFrame, so a screenshot covers the rectangle this frame was drawn into even if
    // the window changes size before it is taken.
    area_ = window_->gameArea();
    renderer_->Draw(world, area_, window_->screenSize());
  }
  bool SaveFrame(const std::filesystem::path& file, std::string& error) override {
    return gl::Screenshot::SavePng(gl::Screenshot::Read(area_), file, error);
  }
  Requests PollEvents() override {
    const Window::Requests r = window_->PollEvents();
    return {r.quit, r.screenshot};
  }
  void Present() override { window_->Present(); }
  bool WaitEvents(int milliseconds) override { return window_->WaitEvents(milliseconds); }
  void PinScreenSize(std::optional<Vec2> size) override { window_->PinScreenSize(size); }
  void SetVsync(bool on) override { window_->SetVsync(on); }
  int refreshRate() const override { return window_->refreshRate(); }
  app::WindowPlacement placement() const override {
    const Window::Place p = window_->place();
    return {{p.x, p.y, p.width, p.height}, p.fullscreen};
  }
  void Place(const app::WindowPlacement& p) override {
    window_->SetPlace({p.area.x, p.area.y, p.area.width, p.area.height, p.fullscreen});
  }
  std::vector<app::ScreenArea> displays() const override {
    std::vector<app::ScreenArea> out;
    for (const Window::Place& d : Window::Displays()) out.push_back({d.x, d.y, d.width, d.height});
    return out;
  }

 private:
  std::unique_ptr<Window> window_;
  std::unique_ptr<gl::Renderer> renderer_;
  gl::Viewport area_;  // where the last frame was drawn
};

class OffscreenTarget final : public app::DrawTarget {
 public:
  OffscreenTarget(std::unique_ptr<OffscreenContext> context, std::unique_ptr<gl::Renderer> renderer)
      : context_(std::move(context)), renderer_(std::move(renderer)) {}
  ~OffscreenTarget() override { renderer_.reset(); }  // before its context

  void Draw(World& world) override {
    context_->Bind();
    // The screen size comes from Input and the viewport from the context, so the game's units need
    // not match the framebuffer's pixels.
    const Vec2 screen(static_cast<float>(Input::screenWidth()), static_cast<float>(Input::screenHeight()));
    renderer_->Draw(world, context_->viewport(), screen);
  }
  bool SaveFrame(const std::filesystem::path& file, std::string& error) override {
    return gl::Screenshot::SavePng(gl::Screenshot::Read(context_->viewport()), file, error);
  }

 private:
  std::unique_ptr<OffscreenContext> context_;
  std::unique_ptr<gl::Renderer> renderer_;
};

}  // namespace

std::unique_ptr<app::DesktopWindow> DesktopBackend::OpenWindow(int width, int height, std::string& error) {
  std::unique_ptr<Window> window = Window::Open(width, height, error);
  if (!window) return nullptr;
  std::unique_ptr<gl::Renderer> renderer = gl::Renderer::Create(error);
  // The window is still held by its unique_ptr here, so returning null also closes it and ends its
  // context.
  if (!renderer) {
    error = "cannot draw: " + error;
    return nullptr;
  }
  // Before the first frame, so no frame of play waits for the renderer's first-use work.
  renderer->WarmUp();
  return std::make_unique<WindowTarget>(std::move(window), std::move(renderer));
}

std::unique_ptr<app::DrawTarget> DesktopBackend::OpenOffscreen(int width, int height, std::string& error) {
  std::unique_ptr<OffscreenContext> context = OffscreenContext::Create(width, height, error);
  if (!context) return nullptr;
  std::unique_ptr<gl::Renderer> renderer = gl::Renderer::Create(error);
  if (!renderer) return nullptr;
  return std::make_unique<OffscreenTarget>(std::move(context), std::move(renderer));
}

}  // namespace df::desktop

// C linkage keeps the name unmangled, so the module's entry point can be found by that name. The
// instance is built on the first call and belongs to this function; callers must not delete it.
extern "C" df::app::Backend* DfDesktopBackend() {
  static df::desktop::DesktopBackend backend;
  return &backend;
}
