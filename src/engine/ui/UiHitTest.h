#pragma once
// What a press at a screen point would reach. The top canvas is searched first, each canvas
// from its topmost node down; the first node under the point that takes presses (an Image with
// raycastTarget, or a Button) decides: the press goes to the nearest Button at or above that
// node if that button is interactable, else to nothing. Nodes under a FadeGroup that does not
// block raycasts are passed over. For tools (the autopilot) and tests as well as the pointer
// routing.

#include "engine/core/Math.h"

namespace df {

class World;
class Button;

class UiHitTest {
 public:
  // The button a press at `screenPx` (pixels, y up) would reach, or null. Lays the UI out
  // first unless `layoutFirst` is false: then the last layout's rectangles are used, and
  // widgets destroyed, switched off or deactivated since then take no press.
  [[nodiscard]] static Button* ButtonAt(World& world, Vec2 screenPx, bool layoutFirst = true);
  // The button Space or Enter clicks: the topmost button marked submitKey that a press at its
  // own centre would reach (so a panel drawn over it hides it), or null.
  [[nodiscard]] static Button* SubmitButton(World& world, bool layoutFirst = true);
};

}  // namespace df
