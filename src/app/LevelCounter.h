#pragma once
// Counts finished levels for --levels N: a level counts when the scene's GameManager reaches
// Completed, once per load of the game scene. After the Nth the run goes on until the scene
// reloads (the replay after the level-complete panel) or kAfterLastLevel seconds of game time
// have passed, so the level's records are written before the run ends: the judging, the
// reactions and the end panel take about 6 s after Completed, the coin count-in 2.6 s more.

#include "engine/core/Object.h"

namespace df::app {

class LevelCounter {
 public:
  static constexpr double kAfterLastLevel = 15.0;

  // `wanted` 0 or less: no limit, Done() never says so.
  explicit LevelCounter(int wanted) : wanted_(wanted) {}

  // Called after each frame. True when the run should end.
  [[nodiscard]] bool Done();
  // True while fewer than the wanted levels are finished.
  [[nodiscard]] bool Short() const noexcept { return wanted_ > 0 && finished_ < wanted_; }
  [[nodiscard]] int finished() const noexcept { return finished_; }

 private:
  int wanted_;
  int finished_ = 0;
  ObjectId lastCounted_{};
  double endAt_ = 0.0;
};

}  // namespace df::app
