#pragma once
// ControllerFollowFinger steers the dude across the path with a dragged finger, in two stages.
// The finger's travel from an anchor moves a marker, the indicator ("Indicator"), sideways in
// the local space of the holder ("HolderPlayer"); this component's object (the steered object,
// the dude) then glides towards the indicator and, unless FollowRotate is off, turns to face
// it. The holder rides on the path runner, so its local x is across the path and its local z
// along it. All positions below are local to the holder unless called world.
//
// The indicator stays inside an area around the holder's centre line (a rectangle of half size
// moveRange, or a circle of radius moveRange.x); when the finger drags it to the edge, the
// anchor is taken again 0.2 s later at the finger's place, so dragging back acts at once.
//
// Units: screen pixels for the finger (x right, y up); world units for positions; one screen
// width of finger travel is worth moveStepUnit world units, the width read each frame. Works each frame in state Play,
// unless stop_dude is set (the hang sequence). One controller lives in the game scene
// (GameManager::horder).

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/steering/ControllerDirection.h"

namespace df::game {

class ControllerFollowFinger : public Component {
 public:
  enum class RangeType : int { RECTANGLE = 0, ROUND = 1 };

  // Share of the remaining gap closed per second (the per-frame factor is moveSpeed × frame
  // time, at most 1). Meant to lie in [1, 20].
  float moveSpeed = 10.0f;
  // Share of the remaining angle turned per frame, not scaled by frame time. [0, 10].
  float rotateSpeed = 0.15f;
  RangeType rangeType = RangeType::RECTANGLE;
  ControllerDirection movementType = ControllerDirection::Horizontal;
  bool FollowRotate = true;  // turn towards the indicator; off: world rotation held at zero
  bool unStop = false;       // drift while the indicator is off centre (RECTANGLE, one axis)
  Vec2 moveStepUnit{10, 10};  // world units per screen width: x across, y along
  Vec2 moveRange{0, 0};       // half size of the area; set to moveStepUnit × 0.5 at creation
  Ref<GameObject> indicatorChild;  // the indicator
  bool stop_dude = false;          // pauses the controller
  bool isHolder = false;           // authoring only
  float roteteAngleY = 0.0f;       // authoring only

  // Seconds the indicator waits at the edge of its area before the anchor is taken again.
  static constexpr float kResetDelay = 0.2f;

  void Awake() override;
  void Update() override;

  // Takes the anchor: the finger's position now and the indicator's place.
  void GetDistanceMove();

  // Authoring helpers, not used during play. CreateHolder puts this object under the holder
  // (found by name or made) and makes the indicator; it returns `_holder` unchanged. The label
  // is not used.
  bool CreateHolder(bool _holder, const std::string& label);
  // Finds or makes the indicator: a red sphere 2 units ahead of this object, with no collider.
  void CreateIndicator();
  // The distance between `point` and `center`; `radius` is not used.
  [[nodiscard]] static float PointInsideSphere(Vec3 point, Vec3 center, float radius);

  // For tests and tools.
  [[nodiscard]] bool resetPending() const noexcept { return isReset; }
  [[nodiscard]] GameObject* holder() const { return parentChild.Get(); }

 private:
  // Pixels per step unit for the screen as it is now.
  [[nodiscard]] static Vec2 ScreenScale();
  void Drag(Transform& indicator);
  void Follow(const Transform& indicator);

  bool ShowStop = false;
  Vec2 worldStartPos{0, 0};
  Vec2 worldDistance{0, 0};
  Vec2 deltaSpeed{1, 1};  // pixels per step unit: the screen width, twice
  Vec3 posStart{0, 0, 0};
  Vec3 posCenter{0, 0, 0};
  Vec3 posDistance{0, 0, 0};
  bool isReset = false;
  float resetTimer = 0.0f;
  Ref<GameObject> parentChild;  // the holder
};

}  // namespace df::game

namespace df {
template <>
inline const EnumNames EnumNamesOf<game::ControllerFollowFinger::RangeType> = {{"RECTANGLE", 0},
                                                                                {"ROUND", 1}};
}  // namespace df
