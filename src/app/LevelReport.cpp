/*
 * Logs one line for each finished level, by looking at the game's state after a frame and
 * remembering which GameManager it has reported.
 */
#include "app/LevelReport.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/finish/WInner.h"
#include "game/flow/CoinManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"

namespace df::app {

void LevelReport::AfterFrame() {
  game::GameManager* gm = game::GameManager::Instance();
  if (!gm || gm->objectId() == reported_ || !gm->CheckState(game::GameState::Completed)) return;
  World* world = World::Current();
  const game::WInner* finish = world ? world->FindObjectOfType<game::WInner>() : nullptr;
  // Returns before `reported_` is set, so a level whose result is not there yet is tried again on
  // a later call.
  if (!finish || !finish->point_star) return;
  reported_ = gm->objectId();
  const game::LevelManager* levels = gm->levelManager.Get();
  const game::CoinManager* coins = gm->coinManager.Get();
  // Cut to a whole number for the text only; the win test below uses the uncut value.
  const int points = static_cast<int>(finish->point);
  const bool win = finish->point >= game::WInner::kWinPoints;
  std::string line = "demo: ";
  if (levels && levels->IsBonusLevel()) {
    line += "bonus level";
  } else {
    line += "level " + std::to_string(levels ? levels->GetLevel() : 0);
  }
  line += std::string(": ") + (win ? "win" : "lose") + ", " + std::to_string(points) +
          " of 4 parts, " + std::to_string(coins ? coins->LevelCoin() : 0) + " coins";
  Log::Info(line);
}

}  // namespace df::app
