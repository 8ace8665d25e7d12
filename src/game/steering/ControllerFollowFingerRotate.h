#pragma once
// ControllerFollowFingerRotate swings this object around a centre object as the player drags
// a finger sideways. The finger's travel from an anchor moves a virtual indicator (a plain
// position, one world unit per tenth of moveStepUnit of a screen width, as in finger steering)
// and the indicator's x sets the centre's rotation, absolutely: the same indicator always gives
// the same angle. This object is a child of the centre, so it follows at its fixed place.
//
// Modes (RotateZ, RotateX, RotateY) pick the axis of the centre's rotation and the world axis
// along which this object is first placed, `radius` from the world origin (not from the
// centre). Play always starts in RotateZ, counter-clockwise. With the defaults and the centre
// at the origin the angle is 45 degrees per world unit of indicator travel, 450 degrees per
// screen width of finger travel.
//
// Reacts to the finger every frame, in any game state. Units: pixels for the finger, world
// units for positions, degrees for angles.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Registry.h"

namespace df::game {

class ControllerFollowFingerRotate : public Component {
 public:
  enum class RotateDirection : int { RotateZ = 0, RotateY = 1, RotateX = 2 };

  Ref<Transform> center;    // the object rotated; this object becomes its child
  float speedRotate = 0.5f;  // scale of the angle; meant to lie in [0.1, 1]
  float radius = 5.0f;       // distance from the world origin at placement; [1, 50]
  Vec2 moveStepUnit{10, 10};  // world units per screen width of finger travel
  Vec2 moveRange{0, 0};       // set to moveStepUnit × 0.5 at creation; not read after

  void Awake() override;
  void Update() override;

  // For tests and tools.
  [[nodiscard]] const std::string& mode() const noexcept { return nameType; }
  [[nodiscard]] int direction() const noexcept { return charDirect; }
  [[nodiscard]] Vec3 indicatorPosition() const noexcept { return indicator; }

 private:
  // Mode set-up: each chooses its mode and places this object afresh.
  void RotateZ();
  void RotateX();
  void RotateY();
  void CCW();
  void CW();
  void ResetTransform();
  void Place(const char* name, Vec3 axis);
  void Rotate(float value);

  int charDirect = 1;  // 1 counter-clockwise, -1 clockwise
  RotateDirection rotateType = RotateDirection::RotateZ;
  std::string nameType = "RotateZ";
  std::string ccw;
  Vec2 worldStartPos{0, 0};
  Vec2 worldDistance{0, 0};
  Vec2 deltaSpeed{1, 1};
  Vec3 posStart{0, 0, 0};
  Vec3 posDistance{0, 0, 0};
  Vec3 indicator{0, 0, 0};
};

}  // namespace df::game
