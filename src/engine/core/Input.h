#pragma once
// The primary pointer (mouse button or first touch) as the game sees it this frame: pressed
// this frame, held, released this frame, and its screen position in pixels (x right, y up,
// origin bottom-left). Sources push raw events; the frame loop samples them once, at the start
// of each frame, so every component sees the same pointer for the whole frame.

#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/core/InputEvents.h"
#include "engine/core/Math.h"

namespace df {

class Input {
 public:
  [[nodiscard]] static bool PointerDown() noexcept { return state().down; }  // pressed this frame
  [[nodiscard]] static bool PointerHeld() noexcept { return state().held; }
  [[nodiscard]] static bool PointerUp() noexcept { return state().up; }  // released this frame
  [[nodiscard]] static Vec2 PointerPosition() noexcept { return state().position; }

  // Keys: pressed this frame, and held. A press and release within one frame is a press this
  // frame that is not held.
  [[nodiscard]] static bool KeyDown(Key key) noexcept { return state().keyDown[Index(key)]; }
  [[nodiscard]] static bool KeyHeld(Key key) noexcept { return state().keyHeld[Index(key)]; }
  // Queues a key change from the platform; applied at the next Sample. Repeats of a held key
  // are ignored.
  static void PushKey(Key key, bool down);
  using KeyEvent = df::KeyEvent;
  // The key changes queued for the next Sample, in the order pushed (a recorder reads them).
  [[nodiscard]] static const std::vector<KeyEvent>& pendingKeys() noexcept {
    return state().keyQueue;
  }

  [[nodiscard]] static int screenWidth() noexcept { return state().width; }
  [[nodiscard]] static int screenHeight() noexcept { return state().height; }
  static void SetScreenSize(int width, int height) noexcept;
  // How far in from each edge of the screen a notch, rounded corners or a home bar cover it,
  // in pixels: x left, y top, z right, w bottom. The UI is laid out inside. 0 unless the
  // platform says otherwise (a phone's browser); headless runs never do.
  [[nodiscard]] static Vec4 safeInsets() noexcept { return state().safeInsets; }
  static void SetSafeInsets(Vec4 insets) noexcept { state().safeInsets = insets; }

  // One pointer only when off (the game switches it off); recorded for the platform layer.
  static void SetMultiTouchEnabled(bool on) noexcept { state().multiTouch = on; }
  [[nodiscard]] static bool multiTouchEnabled() noexcept { return state().multiTouch; }

  // Queues an event from a window or device; applied at the next Sample.
  static void Push(const PointerEvent& e);
  // The source polled at each Sample (not owned; null for none).
  static void SetSource(InputSource* source) noexcept { state().source = source; }
  [[nodiscard]] static InputSource* source() noexcept { return state().source; }

  // Applies the events queued since the last frame. A press and release within one frame give
  // both PointerDown and PointerUp in that frame and leave the pointer not held.
  static void Sample(double time);

 private:
  static constexpr std::size_t Index(Key key) noexcept { return static_cast<std::size_t>(key); }
  [[nodiscard]] static EngineContext::InputState& state() noexcept {
    return EngineContext::Current().input;
  }
};

}  // namespace df
