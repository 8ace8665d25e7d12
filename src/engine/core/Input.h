#pragma once
// The primary pointer (mouse button or first touch) as the game sees it this frame: pressed
// this frame, held, released this frame, and its screen position in pixels (x right, y up,
// origin bottom-left). Sources push raw events; the frame loop samples them once, at the start
// of each frame, so every component sees the same pointer for the whole frame.

#include <array>
#include <cstddef>
#include <vector>

#include "engine/core/Math.h"

namespace df {

// The keys the game reads. Submit is Space or Enter; Up, Left, Right, Down also stand for
// W, A, D, S. Back is a gamepad's B: it steps out like Escape but never quits. The platform
// maps its key codes onto these.
enum class Key { Escape, Pause, Submit, Up, Down, Left, Right, Back, kCount };

struct PointerEvent {
  enum class Kind { Down, Move, Up };
  Kind kind;
  Vec2 position;  // screen pixels, y up
};

// Something that produces pointer events over time (a script, a recording, a bot). Polled once
// per frame with the frame's game time, before the frame's events are applied.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void Poll(double time, std::vector<PointerEvent>& out) = 0;
};

class Input {
 public:
  [[nodiscard]] static bool PointerDown() noexcept { return down_; }  // pressed this frame
  [[nodiscard]] static bool PointerHeld() noexcept { return held_; }
  [[nodiscard]] static bool PointerUp() noexcept { return up_; }  // released this frame
  [[nodiscard]] static Vec2 PointerPosition() noexcept { return position_; }

  // Keys: pressed this frame, and held. A press and release within one frame is a press this
  // frame that is not held.
  [[nodiscard]] static bool KeyDown(Key key) noexcept { return keyDown_[Index(key)]; }
  [[nodiscard]] static bool KeyHeld(Key key) noexcept { return keyHeld_[Index(key)]; }
  // Queues a key change from the platform; applied at the next Sample. Repeats of a held key
  // are ignored.
  static void PushKey(Key key, bool down);
  struct KeyEvent {
    Key key;
    bool down;
  };
  // The key changes queued for the next Sample, in the order pushed (a recorder reads them).
  [[nodiscard]] static const std::vector<KeyEvent>& pendingKeys() noexcept { return keyQueue_; }

  [[nodiscard]] static int screenWidth() noexcept { return width_; }
  [[nodiscard]] static int screenHeight() noexcept { return height_; }
  static void SetScreenSize(int width, int height) noexcept;
  // How far in from each edge of the screen a notch, rounded corners or a home bar cover it,
  // in pixels: x left, y top, z right, w bottom. The UI is laid out inside. 0 unless the
  // platform says otherwise (a phone's browser); headless runs never do.
  [[nodiscard]] static Vec4 safeInsets() noexcept { return safeInsets_; }
  static void SetSafeInsets(Vec4 insets) noexcept { safeInsets_ = insets; }

  // One pointer only when off (the game switches it off); recorded for the platform layer.
  static void SetMultiTouchEnabled(bool on) noexcept { multiTouch_ = on; }
  [[nodiscard]] static bool multiTouchEnabled() noexcept { return multiTouch_; }

  // Queues an event from a window or device; applied at the next Sample.
  static void Push(const PointerEvent& e);
  // The source polled at each Sample (not owned; null for none).
  static void SetSource(InputSource* source) noexcept { source_ = source; }
  [[nodiscard]] static InputSource* source() noexcept { return source_; }

  // Applies the events queued since the last frame. A press and release within one frame give
  // both PointerDown and PointerUp in that frame and leave the pointer not held.
  static void Sample(double time);
  static void Reset();

 private:
  static constexpr std::size_t Index(Key key) noexcept { return static_cast<std::size_t>(key); }
  static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::kCount);
  static inline std::array<bool, kKeys> keyDown_{}, keyHeld_{};
  static inline std::vector<KeyEvent> keyQueue_;
  static inline bool down_ = false, held_ = false, up_ = false, multiTouch_ = true;
  static inline Vec2 position_{0, 0};
  static inline int width_ = 540, height_ = 960;
  static inline Vec4 safeInsets_{0, 0, 0, 0};
  static inline std::vector<PointerEvent> queue_;
  static inline InputSource* source_ = nullptr;
};

}  // namespace df
