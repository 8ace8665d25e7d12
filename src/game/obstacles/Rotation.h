#pragma once
// A spinner for level props: after each frame's updates the prop turns about its own position,
// around its own right (x), up (y) and forward (z) axes in that order, each read after the turns
// before it, by `speed` degrees per second of frame time; `reverse` spins the other way.

#include "engine/core/Component.h"

namespace df::game {

class Rotation : public Component {
 public:
  bool x = false;
  bool y = false;
  bool z = false;
  bool reverse = false;
  int speed = 0;  // degrees per second, 30 to 500 in the level files

  void LateUpdate() override;
};

}  // namespace df::game
