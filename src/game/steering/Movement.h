#pragma once
// Movement carries the dude forward along the level's path. Each physics step it places its
// own object, in world space, on the path `distanceTravelled` world units from the start and
// turns it to the path's rotation there. It advances only in state Play, once the run is
// released (GameManager::allow_move), while the finger is held or a jump is under way, and
// while nothing has stopped it (`stop`, written by the hang sequence). Steering across the
// path is not done here: the steering holder is a child of this object.
//
// Units: world units and seconds; speeds in world units per second. The path is taken once
// from GameManager::path (which the level's Level_Dude sets when the level is spawned); a
// later change is not followed. One Movement lives in the game scene (GameManager::movement).

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/services/SplinePath.h"

namespace df::game {

class Player;

class Movement : public Component {
 public:
  Ref<SplinePath> pathCreator;  // the path being followed
  float speed = 0.0f;           // while the dude has legs; set by the scene
  float crawl_speed = 0.0f;     // while the dude crawls (Player::no_leg); set by the scene
  bool stop = false;            // holds the runner in place (hang sequence)
  float distanceTravelled = 0.0f;  // from the path's start; only grows

  void Awake() override;
  void FixedUpdate() override;
  // Notes a release that falls in a frame without a physics step, for the next step.
  void Update() override;

  // Whether the dude is running (for tests and tools).
  [[nodiscard]] bool running() const noexcept { return run; }

 private:
  // True once per release of the finger: at the first physics step that follows it.
  bool TakeRelease();

  bool once = false;  // the path has been taken
  Ref<Player> player;
  bool run = false;
  bool releasePending_ = false;       // a release seen by Update, not yet by a step
  std::int64_t releaseFrameTaken_ = -1;  // frame whose release a step or Update has taken
};

}  // namespace df::game
