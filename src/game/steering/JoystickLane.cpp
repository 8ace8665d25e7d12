/*
 * Closes part of the gap between local x and the pad's world x each playing frame: with follow 12
 * and 0.02 s, a gap of 2 shrinks by 0.48.
 */
#include "game/steering/JoystickLane.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/flow/GameManager.h"

namespace df::game {

void JoystickLane::Update() {
  GameManager* gm = GameManager::Instance();
  const Transform* target = pad.Get();
  if (!gm || !gm->CheckState(GameState::Play) || !target) return;
  Transform& self = transform();
  Vec3 local = self.localPosition();
  const float k = std::clamp(follow * Time::deltaTime(), 0.0f, 1.0f);
  local.x += (target->position().x - local.x) * k;
  self.SetLocalPosition(local);
}

}  // namespace df::game
