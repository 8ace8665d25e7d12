#pragma once
// What the game may ask of the running application: to quit at the end of this frame, whether
// it runs headless (no window; fixed frame times), and whether the player can see it (the
// window has focus and is not minimised, the browser page is visible).

#include "engine/core/EngineContext.h"

namespace df {

class Application {
 public:
  // Safe to call from a signal handler.
  static void Quit() noexcept { state().quitRequested.store(true); }
  [[nodiscard]] static bool quitRequested() noexcept { return state().quitRequested.load(); }
  [[nodiscard]] static bool isHeadless() noexcept { return state().headless; }

  // False while the window has lost focus or is minimised, or the page is hidden. Headless
  // runs are always focused.
  [[nodiscard]] static bool focused() noexcept { return state().focused; }
  // Focus losses so far. A platform that runs no frame while unfocused (the browser while the
  // page is hidden) gives the game no frame where focused() is false: comparing this count
  // from frame to frame still tells it that the player looked away.
  [[nodiscard]] static long long focusLosses() noexcept { return state().focusLosses; }

  // Set by the app at start.
  static void SetHeadless(bool headless) noexcept { state().headless = headless; }
  // Called by the platform on every change of focus or visibility.
  static void SetFocused(bool focused) noexcept {
    EngineContext::ApplicationState& s = state();
    if (s.focused && !focused) ++s.focusLosses;
    s.focused = focused;
  }

 private:
  [[nodiscard]] static EngineContext::ApplicationState& state() noexcept {
    return EngineContext::Current().application;
  }
};

}  // namespace df
