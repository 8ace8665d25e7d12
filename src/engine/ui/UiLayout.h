#pragma once
// The layout pass: places every RectTransform under every enabled, active canvas in screen
// pixels, and records each canvas's nodes in draw order with their fade alpha and gates.
// Objects under a canvas without a RectTransform are skipped with their subtree, and so are
// inactive objects. The canvas runs a pass each frame in Update; call Update yourself after
// changing widgets when you need rectangles before then (the renderer does before drawing).
// A pass whose inputs are as they were at the last one (the screen's size, the shape of the
// scene's trees, every laid-out rectangle's values and every fade group's) keeps the last
// nodes instead of walking the tree again.
// Main thread only. Cost: linear in the number of UI objects, no allocation once warm.

#include "engine/ui/UiRect.h"

namespace df {

class World;
class Canvas;

class UiLayout {
 public:
  // Lays out every canvas of `world` for the current screen size (Input::screenWidth/Height),
  // inside the screen's safe insets (Input::safeInsets).
  static void Update(World& world);
  // Lays out one canvas for a screen of `width` × `height` pixels.
  static void Update(Canvas& canvas, float width, float height);
  // Lays out one canvas in `area` of the screen (pixels, y up).
  static void Update(Canvas& canvas, const UiRect& area);

 private:
  struct Walk;
  // Whether the canvas's last pass still holds for `area` of the screen.
  [[nodiscard]] static bool Holds(const Canvas& canvas, const UiRect& area);
};

}  // namespace df
