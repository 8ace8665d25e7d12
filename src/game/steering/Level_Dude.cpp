/*
 * Passes path_dude on during Awake; without a GameManager nothing is stored.
 */
#include "game/steering/Level_Dude.h"

#include "game/flow/GameManager.h"

namespace df::game {

void Level_Dude::Awake() {
  if (GameManager* gm = GameManager::Instance()) gm->path = path_dude;
}

}  // namespace df::game
