/*
 * Polled after each frame, it counts completed levels by GameManager id, then holds the run open
 * for a while after the last.
 */
#include "app/LevelCounter.h"

#include "engine/core/Time.h"
#include "game/flow/GameManager.h"

namespace df::app {

bool LevelCounter::Done() {
  if (wanted_ <= 0) return false;
  game::GameManager* gm = game::GameManager::Instance();
  const ObjectId id = gm ? gm->objectId() : ObjectId{};
  if (finished_ >= wanted_) return id != lastCounted_ || Time::frameTime() >= endAt_;
  // Completed can last many frames; the id stops a second count.
  if (gm && gm->CheckState(game::GameState::Completed) && id != lastCounted_) {
    lastCounted_ = id;
    if (++finished_ == wanted_) endAt_ = Time::frameTime() + kAfterLastLevel;
  }
  return false;
}

}  // namespace df::app
