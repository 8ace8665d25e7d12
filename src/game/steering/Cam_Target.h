#pragma once
// Cam_Target keeps this object (a camera's follow or look-at target) at the dude's height:
// each frame its world y becomes the dude's world y plus `offset`, through jumps and falls;
// its x and z are left to its parent and the scene. Without a dude it stays where it is.
// Units: world units. Works each frame, in any state.

#include "engine/core/Component.h"

namespace df::game {

class Cam_Target : public Component {
 public:
  float offset = 0.0f;  // height above the dude

  void Update() override;
};

}  // namespace df::game
