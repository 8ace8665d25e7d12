#pragma once
// The autopilot demo's account of its play, for a person watching a terminal: one line per
// finished level, logged as information once its verdict is given,
//   "demo: level 3: win, 3 of 4 parts, 12 coins"   ("bonus level" for a bonus level)
// with the level's number as the HUD shows it and the coins picked up in it.

#include "engine/core/Object.h"

namespace df::app {

class LevelReport {
 public:
  // Called after each frame; cheap while no level is being judged.
  void AfterFrame();

 private:
  ObjectId reported_{};  // the scene hub whose level was reported
};

}  // namespace df::app
