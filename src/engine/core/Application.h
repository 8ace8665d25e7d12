#pragma once
// What the game may ask of the running application: to quit at the end of this frame, whether
// it runs headless (no window; fixed frame times), and whether the player can see it (the
// window has focus and is not minimised, the browser page is visible).

#include <atomic>

namespace df {

class Application {
 public:
  // Safe to call from a signal handler.
  static void Quit() noexcept { quitRequested_.store(true); }
  [[nodiscard]] static bool quitRequested() noexcept { return quitRequested_.load(); }
  [[nodiscard]] static bool isHeadless() noexcept { return headless_; }

  // False while the window has lost focus or is minimised, or the page is hidden. Headless
  // runs are always focused.
  [[nodiscard]] static bool focused() noexcept { return focused_; }
  // Focus losses so far. A platform that runs no frame while unfocused (the browser while the
  // page is hidden) gives the game no frame where focused() is false: comparing this count
  // from frame to frame still tells it that the player looked away.
  [[nodiscard]] static long long focusLosses() noexcept { return focusLosses_; }

  // Set by the app at start.
  static void SetHeadless(bool headless) noexcept { headless_ = headless; }
  // Called by the platform on every change of focus or visibility.
  static void SetFocused(bool focused) noexcept {
    if (focused_ && !focused) ++focusLosses_;
    focused_ = focused;
  }
  static void Reset() noexcept {
    quitRequested_.store(false);
    focused_ = true;
  }

 private:
  static inline std::atomic<bool> quitRequested_{false};  // lock-free on every target we build
  static inline bool headless_ = true;
  static inline bool focused_ = true;
  static inline long long focusLosses_ = 0;
};

}  // namespace df
