#pragma once
// The desktop backend behind app/Backend.h: the SDL2 window, the offscreen EGL context, each
// with its Renderer, and PNG screenshots of what they drew. Built into the program's desktop
// module, whose entry point (DfDesktopBackend) hands out the one instance; tests that link the
// gl classes directly can use it the same way.

#include "app/Backend.h"

namespace df::desktop {

class DesktopBackend final : public app::Backend {
 public:
  [[nodiscard]] std::unique_ptr<app::DesktopWindow> OpenWindow(int width, int height, std::string& error) override;
  [[nodiscard]] std::unique_ptr<app::DrawTarget> OpenOffscreen(int width, int height, std::string& error) override;
};

}  // namespace df::desktop
