/*
 * Matches this object's height to the player's, looked up through the hub on every update; with
 * either missing, the last height stays.
 */
#include "game/finish/Indicator_Dude.h"

#include "engine/core/Transform.h"
#include "game/dude/Player.h"
#include "game/flow/GameManager.h"

namespace df::game {

void Indicator_Dude::Update() {
  GameManager* gm = GameManager::Instance();
  const Player* dude = gm ? gm->player.Get() : nullptr;
  if (!dude) return;
  const Vec3 own = transform().position();
  transform().SetPosition({own.x, dude->transform().position().y, own.z});
}

}  // namespace df::game
