#pragma once
// What a session asks of the game's choice of level from outside the game scene, before or
// between its loads: one level file played in place of the progression, or a day's level of
// the day. The game scene's LevelManager does the rest.
// Threads: main thread.

#include "engine/core/Object.h"
#include "engine/scene/Template.h"

namespace df::game {

// Every load of the game scene plays `level` in place of the levels its list holds.
class OneLevel {
 public:
  explicit OneLevel(Template level) : level_(std::move(level)) {}

  // Hands the level to the game scene's LevelManager (LevelManager::PlayOnly) when a game scene
  // has come up since the last call, else costs one comparison. Call after every scene change,
  // before the new scene's Starts run.
  void Serve();

 private:
  Template level_;
  ObjectId served_{};  // the scene hub whose level list was last replaced
};

// The next spawn plays the level of `day` (yyyymmdd) (LevelManager::ArmDaily).
void PlayDailyLevel(int day);

}  // namespace df::game
