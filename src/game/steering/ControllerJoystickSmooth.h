#pragma once
// ControllerJoystickSmooth moves this object in world space by the scene's on-screen joystick
// (a DynamicJoystick, looked up each time the HUD raises LevelStart). h and v below are the
// joystick's horizontal and vertical values, full deflection 1. By controllerDirection:
//   Horizontal  moves along world x towards x + h, at most moveSpeed units per second, x kept
//               within ±range; Vertical likewise along z with v.
//   Both        steers freely: turns towards the push (rotateSpeed) and glides along it
//               (moveSpeed is the interpolation rate); pushes of length 0.1 or less are ignored.
//   Line        runs along a cross of four arms through the origin: a push mostly up, down,
//               right or left (beyond 0.5 on one axis, within ±0.5 on the other) heads for the
//               end of that arm, `range` away; any other push heads back to the centre. The
//               released stick (both values 0) holds the object where it is.
// Works each physics step, in state Play only, and does nothing while no joystick is found.

#include "engine/core/Component.h"
#include "game/steering/ControllerDirection.h"

namespace df {
class DynamicJoystick;
}

namespace df::game {

class ControllerJoystickSmooth : public Component {
 public:
  ControllerDirection controllerDirection = ControllerDirection::Horizontal;
  Ref<DynamicJoystick> joystick;  // found when the HUD shows
  float moveSpeed = 10.0f;        // units per second, or interpolation rate for Both
  float rotateSpeed = 10.0f;      // interpolation rate of turning for Both, per second
  float range = 5.0f;             // half width of the band around the world origin

  void Awake() override;
  void FixedUpdate() override;

  // Steps once with the values (h, v) and step time dt, whatever the state (FixedUpdate
  // calls it in Play with the joystick's values; tests call it directly).
  void Steer(float h, float v, float dt);

 private:
  void FindJoystick();
};

}  // namespace df::game
