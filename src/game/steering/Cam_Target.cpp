/*
 * Each frame this reads the object's own world position, replaces only y with the dude's height
 * plus the offset, and writes it back.
 */
#include "game/steering/Cam_Target.h"

#include "engine/core/Transform.h"
#include "game/dude/Player.h"
#include "game/flow/GameManager.h"

namespace df::game {

void Cam_Target::Update() {
  const GameManager* gm = GameManager::Instance();
  const Player* dude = gm ? gm->player.Get() : nullptr;
  if (!dude) return;
  Vec3 p = transform().position();
  p.y = dude->transform().position().y + offset;
  transform().SetPosition(p);
}

}  // namespace df::game
