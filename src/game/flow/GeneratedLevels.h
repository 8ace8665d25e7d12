#pragma once
// Generated levels as templates ready to spawn: the level file LevelGenerator writes, read by
// the same loader (and checks) as a level file on disk, named "generated/<name>.json" in
// errors. The few levels of this run are kept, so a level prepared ahead of its load (while the
// level-complete panel shows) is found ready when the scene asks for it.
// Threads: main thread (the cache is not guarded).

#include "engine/scene/Template.h"
#include "game/flow/LevelGenerator.h"

namespace df::game {

class GeneratedLevels {
 public:
  // The level of `request`, made now unless it was prepared.
  [[nodiscard]] static Template Get(const LevelRequest& request);
  // The level of the day `day` (yyyymmdd).
  [[nodiscard]] static Template Daily(int day);
  // Makes the level of `request` ahead of its use.
  static void Prepare(const LevelRequest& request);
  // How many levels were made since the start (a measure for tests and benchmarks).
  [[nodiscard]] static int MadeCount();
};

}  // namespace df::game
