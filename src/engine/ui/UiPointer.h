#pragma once
// Routes the primary pointer to the buttons, once per frame: a press records the button it
// reaches (UiHitTest) and marks it pressed; the release clicks that button when the release
// point reaches the same button, then clears the press. A press and release within one frame
// use the frame's pointer position for both. While a press that began on a button with a
// Slider is held, the slider follows the pointer's x each frame. The game sees the pointer as well: a press on a
// button is also a finger down.

namespace df {

class World;

class UiPointer {
 public:
  // Reads this frame's Input and dispatches at most one click. Lays the UI out first unless
  // `layoutFirst` is false. Main thread, Update phase (the canvas calls it).
  static void Route(World& world, bool layoutFirst = true);
  // Forgets a press in progress (a new scene, a test).
  static void Reset();

 private:
  static void Release();
};

}  // namespace df
