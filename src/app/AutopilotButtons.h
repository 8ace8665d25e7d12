#pragma once
// What the autopilot sees of the UI: the button a tap would reach, and where to tap it.

#include <optional>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace df {
class World;
}

namespace df::app {

struct ShownButton {
  ObjectId id;  // the button's object, to tell one button from the next
  Vec2 centre;  // screen pixels, y up
};

// A button that is shown and would take a tap at its centre (active, interactable, on screen,
// not covered, not an open chest of the chest room, and not the pause, settings or levels button),
// or nothing. When several are, the
// first in scene order is taken. Lays the UI
// out first.
[[nodiscard]] std::optional<ShownButton> FindShownButton(World& world);

// Whether a press at `screenPx` would reach a button (the UI laid out as it is).
[[nodiscard]] bool ButtonUnder(World& world, Vec2 screenPx);

}  // namespace df::app
