#pragma once
// Joystick steering of the runner: a ControllerJoystickSmooth moves a pad object along world x
// (it lives at the world origin, off the path), and this component, on the steered dude, glides
// the dude's sideways place inside its holder towards the pad's x. So the stick steers across
// the path however the path turns, with the same band and clamp the controller gives the pad.
// Works each frame in state Play. Enabled only in the joystick control set-up, in place of
// ControllerFollowFinger.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace df {
class Transform;
}  // namespace df

namespace df::game {

class JoystickLane : public Component {
 public:
  Ref<Transform> pad;     // the object the joystick controller moves
  float follow = 12.0f;   // share of the gap closed per second (per-frame factor at most 1)

  void Update() override;
};

}  // namespace df::game
