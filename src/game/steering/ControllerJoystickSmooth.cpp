#include "game/steering/ControllerJoystickSmooth.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/DynamicJoystick.h"
#include "game/flow/GameManager.h"
#include "game/ui/HUDPanel.h"

namespace df::game {
namespace {

// Pushes up to this long steer nothing in Both.
constexpr float kMinPush = 0.1f;
// A push beyond this on one axis, and within it on the other, picks a Line arm.
constexpr float kArmThreshold = 0.5f;

}  // namespace

void ControllerJoystickSmooth::Awake() {
  HUDPanel::LevelStart.Add<&ControllerJoystickSmooth::FindJoystick>(this);
}

void ControllerJoystickSmooth::FindJoystick() { joystick = FindObjectOfType<DynamicJoystick>(); }

void ControllerJoystickSmooth::FixedUpdate() {
  GameManager* gm = GameManager::Instance();
  const DynamicJoystick* stick = joystick.Get();
  if (!gm || !gm->CheckState(GameState::Play) || !stick) return;
  Steer(stick->Horizontal(), stick->Vertical(), Time::deltaTime());
}

void ControllerJoystickSmooth::Steer(float h, float v, float dt) {
  Transform& self = transform();
  const Vec3 pos = self.position();
  switch (controllerDirection) {
    case ControllerDirection::Horizontal: {
      Vec3 target = pos + Vec3{h, 0, 0};
      target.x = std::clamp(target.x, -range, range);
      self.SetPosition(math::MoveTowards(pos, target, moveSpeed * dt));
      break;
    }
    case ControllerDirection::Vertical: {
      Vec3 target = pos + Vec3{0, 0, v};
      target.z = std::clamp(target.z, -range, range);
      self.SetPosition(math::MoveTowards(pos, target, moveSpeed * dt));
      break;
    }
    case ControllerDirection::Both: {
      const Vec3 d = math::kForward * v + math::kRight * h;
      if (glm::length(d) <= kMinPush) break;
      const Vec3 target{pos.x + d.x, pos.y, pos.z + d.z};
      self.SetRotation(
          math::Slerp(self.rotation(), math::LookRotation(d), std::clamp(rotateSpeed * dt, 0.0f, 1.0f)));
      self.SetPosition(math::Lerp(pos, target, moveSpeed * dt));
      break;
    }
    case ControllerDirection::Line: {
      const auto within = [](float x) { return -kArmThreshold < x && x < kArmThreshold; };
      Vec3 target{0, 0, 0};
      if (v > kArmThreshold && within(h)) {
        target = {pos.x, pos.y, range};
      } else if (v < -kArmThreshold && within(h)) {
        target = {pos.x, pos.y, -range};
      } else if (h > kArmThreshold && within(v)) {
        target = {range, pos.y, pos.z};
      } else if (h < -kArmThreshold && within(v)) {
        target = {-range, pos.y, pos.z};
      }
      // Only the released stick holds still: a push straight along one axis (the other value
      // exactly 0, as a snapping stick gives) still runs along its arm.
      if (h == 0.0f && v == 0.0f) break;
      const Vec3 toTarget = target - pos;
      if (glm::length(toTarget) > 1e-6f) self.SetRotation(math::LookRotation(toTarget));
      self.SetPosition(math::MoveTowards(pos, target, moveSpeed * dt));
      break;
    }
  }
}

}  // namespace df::game
