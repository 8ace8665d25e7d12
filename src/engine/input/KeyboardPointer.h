#pragma once
// Play from a keyboard: a virtual finger driven by held keys. Holding Up presses it at its
// place (the screen's centre, a little below the middle, clear of the panels' buttons) and
// keeps it down, as a held finger runs the dude; Left and Right move it sideways while it is
// down, at the speed of a thumb crossing the screen, and releasing Up lifts it. The events it
// makes are ordinary pointer events: the platform pushes them to Input, so a recording keeps
// them and a replay plays them back like a mouse.
//
// Units: screen pixels (x right, y up); seconds. Main thread; one per window.

#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Math.h"

namespace df {

class KeyboardPointer {
 public:
  // Sideways speed of the virtual finger, in screen widths per second.
  static constexpr float kWidthsPerSecond = 1.2f;
  // Where a press lands, as a share of the screen's width and height.
  static constexpr Vec2 kPressAt{0.5f, 0.42f};

  // A key went down or up. Only Up, Left and Right are read; repeats change nothing.
  void SetKey(Key key, bool down) noexcept;
  // The events of a frame of `seconds` on a screen of `size` pixels; `blocked` is true while
  // another pointer (the mouse, a finger) is down, which the keys then leave alone.
  void Tick(float seconds, Vec2 size, bool blocked, std::vector<PointerEvent>& out);

  [[nodiscard]] bool down() const noexcept { return down_; }
  [[nodiscard]] Vec2 position() const noexcept { return position_; }

 private:
  bool up_ = false, left_ = false, right_ = false;
  bool down_ = false;
  Vec2 position_{0, 0};
};

}  // namespace df
