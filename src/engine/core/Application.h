#pragma once
// What the game may ask of the running application: to quit at the end of this frame, and
// whether it runs headless (no window; fixed frame times).

namespace df {

class Application {
 public:
  static void Quit() noexcept { quitRequested_ = true; }
  [[nodiscard]] static bool quitRequested() noexcept { return quitRequested_; }
  [[nodiscard]] static bool isHeadless() noexcept { return headless_; }

  // Set by the app at start.
  static void SetHeadless(bool headless) noexcept { headless_ = headless; }
  static void Reset() noexcept { quitRequested_ = false; }

 private:
  static inline bool quitRequested_ = false;
  static inline bool headless_ = true;
};

}  // namespace df
