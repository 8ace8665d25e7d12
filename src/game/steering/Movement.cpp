/*
 * Turns the finger's state into a run flag, which decides whether the distance along the path
 * grows. Update only records releases; FixedUpdate uses them up, switches the dude's "stand"
 * animation and places the object.
 */
#include "game/steering/Movement.h"

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/dude/Player.h"
#include "game/flow/GameManager.h"

namespace df::game {

void Movement::Awake() { player = FindObjectOfType<Player>(); }

bool Movement::TakeRelease() {
  bool released = releasePending_;
  releasePending_ = false;
  // The frame number lets whichever of Update and FixedUpdate sees a release first claim it, so
  // two physics steps in one frame count it once.
  if (Input::PointerUp() && releaseFrameTaken_ != Time::frameCount()) {
    releaseFrameTaken_ = Time::frameCount();
    released = true;
  }
  return released;
}

void Movement::Update() {
  if (Input::PointerUp() && releaseFrameTaken_ != Time::frameCount()) {
    releaseFrameTaken_ = Time::frameCount();
    releasePending_ = true;
  }
}

void Movement::FixedUpdate() {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  // Tried again on each step until the GameManager has a path.
  if (gm->path && !once) {
    pathCreator = gm->path;
    once = true;
  }
  // Taken every step, so a release from before the run is not acted on later.
  const bool released = TakeRelease();
  Player* dude = player.Get();
  const bool play = gm->CheckState(GameState::Play);
  if (play && gm->allow_move) {
    if (Input::PointerHeld()) {
      run = true;
      if (dude) dude->SetAnimatorsBool("stand", false);
    } else if (!(dude && dude->jump)) {
      // Lifting the finger during a jump leaves run as it was, so the dude is not halted in
      // mid-air.
      run = false;
    }
    if (released && dude) dude->SetAnimatorsBool("stand", true);
  }
  // run keeps its value outside Play, so the state has to be tested here as well.
  if (!(play && run && gm->allow_move && !stop)) return;
  SplinePath* path = pathCreator.Get();
  if (!path) return;
  const float rate = (dude && dude->no_leg) ? crawl_speed : speed;
  distanceTravelled += rate * Time::deltaTime();
  transform().SetPositionAndRotation(path->PointAt(distanceTravelled),
                                     path->RotationAt(distanceTravelled));
}

}  // namespace df::game
