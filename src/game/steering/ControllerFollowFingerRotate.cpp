/*
 * Turns sideways finger travel into a rotation of the centre object. The mode methods store a name
 * and place this object; Update moves the virtual indicator, and Rotate looks the stored name up
 * in kModes to get the axis and base offset. nameType links the two halves, so the names in the
 * table and in the mode methods must match exactly.
 */
#include "game/steering/ControllerFollowFingerRotate.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Transform.h"

namespace df::game {
namespace {

// Degrees per radian, as the rotation rule uses it.
constexpr float kDegreesPerRadian = 57.29578f;

struct ModeInfo {
  const char* name;
  Vec3 axis;       // axis of the centre's local rotation
  float offset;    // degrees added to the base angle
};

// Each rotation axis is perpendicular to the axis its mode method passes to Place, so this object
// sweeps a circle instead of spinning on the spot.
const ModeInfo kModes[] = {{"RotateZ", math::kForward, 90.0f},
                           {"RotateX", math::kUp, -90.0f},
                           {"RotateY", math::kRight, -90.0f}};

const ModeInfo* FindMode(const std::string& name) {
  for (const ModeInfo& m : kModes) {
    if (name == m.name) return &m;
  }
  return nullptr;
}

}  // namespace

void ControllerFollowFingerRotate::Awake() {
  RotateZ();
  // CCW places the object a second time through ResetTransform, which relies on the mode name
  // RotateZ has just stored.
  CCW();
  if (Transform* c = center.Get()) transform().SetParent(c, true);
  moveRange = moveStepUnit * 0.5f;
  // A screen of no width would make every finger travel infinite.
  const float width = static_cast<float>(std::max(1, Input::screenWidth()));
  deltaSpeed = Vec2{width, width};
}

void ControllerFollowFingerRotate::Update() {
  const Vec2 finger = Input::PointerPosition();
  if (Input::PointerDown()) {
    posStart = Vec3{finger.x, finger.y, 0.0f};
    worldStartPos.x = moveStepUnit.x * finger.x / deltaSpeed.x;
    // Subtracting the indicator's present x lets a new press carry on from the last angle instead
    // of starting again at 0. No limit is applied, so repeated drags can build up more than a full
    // turn.
    worldDistance.x = worldStartPos.x - indicator.x;
    worldStartPos.y = moveStepUnit.y * finger.y / deltaSpeed.y;
    worldDistance.y = worldStartPos.y - indicator.z;
  }
  if (Input::PointerHeld()) {
    posDistance = Vec3{finger.x, finger.y, 0.0f} - posStart;
    indicator = Vec3{
        moveStepUnit.x * posDistance.x / deltaSpeed.x + worldStartPos.x - worldDistance.x,
        indicator.y,
        moveStepUnit.y * posDistance.y / deltaSpeed.y + worldStartPos.y - worldDistance.y};
    Rotate(indicator.x);
  }
}

void ControllerFollowFingerRotate::Place(const char* name, Vec3 axis) {
  nameType = name;
  transform().SetPosition(Vec3{0, 0, 0});
  indicator = Vec3{0, 0, 0};
  // The centre is straightened before the final placement; done afterwards, it would carry this
  // object off its place once it is a child. The zeroed indicator matches this unrotated state.
  if (Transform* c = center.Get()) c->SetLocalRotation(math::kIdentity);
  transform().SetPosition(axis * radius);
}

void ControllerFollowFingerRotate::RotateZ() {
  rotateType = RotateDirection::RotateZ;
  Place("RotateZ", math::kUp);
}
void ControllerFollowFingerRotate::RotateX() {
  rotateType = RotateDirection::RotateX;
  Place("RotateX", math::kRight);
}
void ControllerFollowFingerRotate::RotateY() {
  rotateType = RotateDirection::RotateY;
  Place("RotateY", math::kForward);
}

void ControllerFollowFingerRotate::CCW() {
  charDirect = 1;
  ccw = "CCW";
  ResetTransform();
}
void ControllerFollowFingerRotate::CW() {
  charDirect = -1;
  ccw = "CW";
  ResetTransform();
}

void ControllerFollowFingerRotate::ResetTransform() {
  if (nameType == "RotateZ") RotateZ();
  if (nameType == "RotateX") RotateX();
  if (nameType == "RotateY") RotateY();
}

void ControllerFollowFingerRotate::Rotate(float value) {
  Transform* c = center.Get();
  const ModeInfo* mode = FindMode(nameType);
  // Without a centre or a known mode name the rotation is left alone.
  if (!c || !mode) return;
  const Vec3 at = c->position();
  // The centre's own world position feeds the angle. In RotateZ at speed 0.5, a centre at the
  // origin has base 0, so an indicator x of 2 gives 90 * 2 * 0.5 = 90 degrees, or -90 clockwise. A
  // centre at (0, 5) has base 90, and the same x gives 180.
  const float base = std::atan2(at.y, at.x) * kDegreesPerRadian;
  const float angle = (base + mode->offset) * value * speedRotate * static_cast<float>(charDirect);
  c->SetLocalRotation(math::AngleAxis(angle, mode->axis));
}

}  // namespace df::game
