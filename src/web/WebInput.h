#pragma once
// The page's pointer: touches and the mouse on the canvas become the game's one pointer (the
// first finger down is the pointer until it lifts; other fingers are ignored; a press on the
// bars counts at the nearest edge of the game), pushed to Input in the game's screen space.
// The page's default gestures on the canvas (scroll, pinch-zoom, long-press menu, the mouse events a browser
// makes up after a touch) are prevented.
//
// Lifetime: Install once, with the canvas that maps the points; it must outlive the page.

namespace df::web {

class WebCanvas;

class WebInput {
 public:
  static void Install(WebCanvas& canvas);
  // Lifts a held pointer where it was (the page was hidden: its release would never come).
  static void Lift();
  // A touch or the mouse holds the pointer.
  [[nodiscard]] static bool held();
};

}  // namespace df::web
