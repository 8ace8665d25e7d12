/*
 * Each playing frame goes through anchor, drag and follow in that order. GetDistanceMove stores
 * the anchor, Drag turns the finger travel since then into a limited place for the indicator, and
 * Follow brings this object after it. Drag raises isReset to ask for a fresh anchor, which Update
 * takes once the delay has passed. Without indicatorChild nothing is dragged; CreateIndicator sets
 * it.
 */
#include "game/steering/ControllerFollowFinger.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/GameManager.h"

namespace df::game {
namespace {

constexpr const char* kHolderName = "HolderPlayer";
constexpr const char* kIndicatorName = "Indicator";
// How far ahead of the steered object a new indicator stands, and its size.
constexpr float kIndicatorAhead = 2.0f;
constexpr float kIndicatorScale = 0.4f;
// Look directions shorter than this give no reliable rotation.
constexpr float kMinLook = 0.1f;

// Shortens v to length `most` and keeps its direction: (6, 0, 8) with a limit of 5 becomes (3, 0,
// 4). Shorter vectors come back unchanged, and the test against 0 keeps a zero vector from being
// divided by its length.
Vec3 ClampLength(Vec3 v, float most) {
  const float len = glm::length(v);
  return len > most && len > 0.0f ? v * (most / len) : v;
}

}  // namespace

void ControllerFollowFinger::Awake() {
  parentChild = GameObject::Find(kHolderName);
  posCenter = Vec3{0, 0, 0};
  moveRange = moveStepUnit * 0.5f;
  deltaSpeed = ScreenScale();
}

// Both components hold the width, so with equal step units a pixel upwards is worth as much as a
// pixel sideways. On a screen 1000 pixels wide with a step unit of 10, 100 pixels make 1 world
// unit.
Vec2 ControllerFollowFinger::ScreenScale() {
  // A screen of no width would make every finger travel infinite.
  const float width = static_cast<float>(std::max(1, Input::screenWidth()));
  return Vec2{width, width};
}

void ControllerFollowFinger::Update() {
  GameManager* gm = GameManager::Instance();
  if (!gm || !gm->CheckState(GameState::Play) || stop_dude) return;

  // The screen may have been resized (a window drag, fullscreen): finger travel is measured
  // against the width it has now. A drag under way takes its anchor again at the new scale,
  // so the indicator stays where it is.
  if (const Vec2 scale = ScreenScale(); scale != deltaSpeed) {
    deltaSpeed = scale;
    // A press that begins in this frame is left out because the PointerDown branch below takes its
    // anchor anyway, already at the new scale.
    if (Input::PointerHeld() && !Input::PointerDown()) GetDistanceMove();
  }

  if (!FollowRotate && transform().rotation() != math::kIdentity) {
    transform().SetRotation(math::kIdentity);
  }
  const bool oneAxis = movementType == ControllerDirection::Horizontal ||
                       movementType == ControllerDirection::Vertical;
  // Drift is allowed only where Follow has a rule for it, on a single axis; in other set-ups
  // unStop is switched off each playing frame.
  ShowStop = rangeType == RangeType::RECTANGLE && oneAxis;
  if (!ShowStop) unStop = false;

  // The anchor must be taken before Drag runs. Otherwise a new press would be measured from the
  // previous anchor and the indicator would jump.
  if (Input::PointerDown()) GetDistanceMove();
  if (Input::PointerHeld()) {
    if (GameObject* indicator = indicatorChild.Get()) Drag(indicator->transform());
  }
  // The timer runs on whether or not the finger is still down, and raising isReset again does not
  // restart it. While the indicator is held against a rectangle's edge, the anchor is therefore
  // renewed again and again, about once per delay.
  if (isReset) {
    resetTimer += Time::deltaTime();
    if (resetTimer >= kResetDelay) {
      isReset = false;
      resetTimer = 0.0f;
      GetDistanceMove();
    }
  }
}

void ControllerFollowFinger::GetDistanceMove() {
  const Vec2 finger = Input::PointerPosition();
  posStart = Vec3{finger.x, finger.y, 0.0f};
  const Vec3 indicator =
      indicatorChild ? indicatorChild->transform().localPosition() : Vec3{0, 0, 0};
  // Example with width 1000, step unit 10, finger x 300 and indicator x 1: worldStartPos.x is 3
  // and worldDistance.x is 2. Screen y is paired with the indicator's local z in the same way.
  worldStartPos.x = moveStepUnit.x * finger.x / deltaSpeed.x;
  worldDistance.x = worldStartPos.x - indicator.x;
  worldStartPos.y = moveStepUnit.y * finger.y / deltaSpeed.y;
  worldDistance.y = worldStartPos.y - indicator.z;
}

void ControllerFollowFinger::Drag(Transform& indicator) {
  const Vec2 finger = Input::PointerPosition();
  posDistance = Vec3{finger.x, finger.y, 0.0f} - posStart;
  const Vec3 own = indicator.localPosition();
  // Start minus distance gives the indicator's place at the anchor, and the travel is added to it.
  // Continuing the example in GetDistanceMove, a finger now at 400 gives 1 + 3 - 2 = 2, one unit
  // further than before.
  Vec3 candidate{moveStepUnit.x * posDistance.x / deltaSpeed.x + worldStartPos.x - worldDistance.x,
                 own.y,
                 moveStepUnit.y * posDistance.y / deltaSpeed.y + worldStartPos.y - worldDistance.y};
  if (rangeType == RangeType::RECTANGLE) {
    // moveRange must not be negative, since std::clamp needs its low bound at or below its high
    // bound.
    candidate.x = std::clamp(candidate.x, -moveRange.x, moveRange.x);
    candidate.z = std::clamp(candidate.z, -moveRange.y, moveRange.y);
    // z counts here although the indicator's z is never changed. With the indicator at z 2 and a
    // half size of 5, upward travel worth 3 units also asks for a new anchor.
    if (std::abs(candidate.x) >= moveRange.x || std::abs(candidate.z) >= moveRange.y) {
      isReset = true;
    }
  } else {
    const Vec3 offset = candidate - posCenter;
    if (glm::length(offset) > moveRange.x) {
      // Shortening the whole offset affects x as well: with radius 5, a candidate of (6, 0, 8)
      // becomes (3, 0, 4), so the indicator lands at x 3.
      candidate = posCenter + ClampLength(offset, moveRange.x);
      isReset = true;
    }
  }
  // Only the sideways component moves the indicator; z took part in the limits only.
  indicator.SetLocalPosition(Vec3{candidate.x, own.y, own.z});
  Follow(indicator);
}

void ControllerFollowFinger::Follow(const Transform& indicator) {
  Transform& self = transform();
  const Vec3 own = self.localPosition();
  const Vec3 target3 = indicator.localPosition();
  if (FollowRotate) {
    Vec3 look = target3 - own;
    // While drifting, this object can move past the indicator, so it faces along the indicator's
    // offset from the holder's origin instead of the gap between the two.
    if (unStop) look = ClampLength(target3, moveStepUnit.x);
    if (glm::length(look) > kMinLook) {
      self.SetLocalRotation(
          math::Slerp(self.localRotation(), math::LookRotation(look, math::kUp), rotateSpeed));
    }
  }
  Vec3 target{target3.x, own.y, target3.z};
  if (movementType == ControllerDirection::Horizontal) target = {target3.x, own.y, own.z};
  if (movementType == ControllerDirection::Vertical) target = {own.x, own.y, target3.z};
  // The drift target lies half the indicator's offset beyond this object's own place, so it moves
  // away as the object advances. With the indicator at x 2 and a share of 0.2, each frame adds
  // 0.2, and motion stops only when the indicator is back at 0.
  if (unStop) {
    if (movementType == ControllerDirection::Horizontal) {
      target = {own.x + target3.x * 0.5f, own.y, own.z};
    } else if (movementType == ControllerDirection::Vertical) {
      target = {own.x, own.y, own.z + target3.z * 0.5f};
    }
  }
  // With moveSpeed 10 and a frame of 0.02 s the share is 0.2. The cap at 1 keeps a long frame from
  // overshooting the target.
  const float share = std::clamp(moveSpeed * Time::deltaTime(), 0.0f, 1.0f);
  self.SetLocalPosition(math::Lerp(own, target, share));
}

bool ControllerFollowFinger::CreateHolder(bool _holder, const std::string& /*label*/) {
  if (parentChild) return _holder;
  GameObject* holder = GameObject::Find(kHolderName);
  if (!holder) holder = gameObject().world().CreateObject(kHolderName);
  parentChild = holder;
  // The holder must go under this object's present parent before this object goes under the
  // holder; in the reverse order the original parent would no longer be at hand.
  holder->transform().SetParent(transform().parent(), true);
  transform().SetParent(&holder->transform(), true);
  transform().SetRotation(math::kIdentity);
  holder->transform().SetRotation(math::kIdentity);
  CreateIndicator();
  return _holder;
}

void ControllerFollowFinger::CreateIndicator() {
  roteteAngleY = 0.0f;
  GameObject* holder = parentChild.Get();
  if (holder) holder->transform().SetRotation(math::kIdentity);
  // An existing object of that name is reused, so repeated calls do not pile up indicators.
  GameObject* indicator = GameObject::Find(kIndicatorName);
  if (!indicator) indicator = gameObject().world().CreateObject(kIndicatorName);
  indicator->name = kIndicatorName;
  if (holder) indicator->transform().SetParent(&holder->transform(), true);
  auto* renderer = indicator->GetComponent<MeshRenderer>();
  if (!renderer) renderer = indicator->AddComponent<MeshRenderer>();
  if (!renderer->mesh) renderer->mesh = Mesh::Primitive(MeshKind::Sphere);
  indicator->transform().SetLocalScale(Vec3{kIndicatorScale});
  indicator->transform().SetLocalPosition(transform().localPosition() +
                                          Vec3{0, 0, kIndicatorAhead});
  // The colour is set on a newly made material, which leaves the one rendered before as it was.
  auto red = std::make_shared<Material>(renderer->renderedMaterial());
  red->color = Vec4{1, 0, 0, 1};
  renderer->SetSharedMaterial(std::move(red));
  // The indicator never takes part in contacts.
  std::vector<Collider*> colliders;
  indicator->GetComponents(colliders);
  for (Collider* c : colliders) DestroyImmediate(c);
  indicatorChild = indicator;
}

float ControllerFollowFinger::PointInsideSphere(Vec3 point, Vec3 center, float /*radius*/) {
  return glm::distance(point, center);
}

}  // namespace df::game
