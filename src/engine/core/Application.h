#pragma once
// What the game may ask of the running application: to quit at the end of this frame, and
// whether it runs headless (no window; fixed frame times).

#include <atomic>

namespace df {

class Application {
 public:
  // Safe to call from a signal handler.
  static void Quit() noexcept { quitRequested_.store(true); }
  [[nodiscard]] static bool quitRequested() noexcept { return quitRequested_.load(); }
  [[nodiscard]] static bool isHeadless() noexcept { return headless_; }

  // Set by the app at start.
  static void SetHeadless(bool headless) noexcept { headless_ = headless; }
  static void Reset() noexcept { quitRequested_.store(false); }

 private:
  static inline std::atomic<bool> quitRequested_{false};  // lock-free on every target we build
  static inline bool headless_ = true;
};

}  // namespace df
