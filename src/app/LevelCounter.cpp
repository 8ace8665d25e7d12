/*
 * Counts each scene hub's level once by remembering the hub's id, since Completed can hold over
 * many frames.
 */
#include "app/LevelCounter.h"

#include "engine/core/Time.h"
#include "game/flow/RunQuery.h"

namespace df::app {

bool LevelCounter::Done() {
  if (wanted_ <= 0) return false;
  const game::RunQuery run;
  const ObjectId id = run.hub();
  // Before the deadline, a new hub id ends the run.
  if (finished_ >= wanted_) return id != lastCounted_ || Time::frameTime() >= endAt_;
  if (run.Completed() && id != lastCounted_) {
    lastCounted_ = id;
    if (++finished_ == wanted_) endAt_ = Time::frameTime() + kAfterLastLevel;
  }
  return false;
}

}  // namespace df::app
