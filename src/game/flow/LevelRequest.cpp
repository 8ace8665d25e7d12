/*
 * Passes level choices on to LevelManager; Serve acts once per GameManager object by comparing its
 * id with the last one served.
 */
#include "game/flow/LevelRequest.h"

#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"

namespace df::game {

void OneLevel::Serve() {
  GameManager* gm = GameManager::Instance();
  if (!level_ || !gm || gm->objectId() == served_) return;
  served_ = gm->objectId();
  if (LevelManager* manager = gm->levelManager.Get()) manager->PlayOnly(level_);
}

void PlayDailyLevel(int day) { LevelManager::ArmDaily(day); }

}  // namespace df::game
