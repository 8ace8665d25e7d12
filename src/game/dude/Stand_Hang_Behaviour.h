#pragma once
// The state behaviour on the dude's hang state (the moment it grabs the bar): while the state
// plays, the path runner (GameManager::movement, `stop`) and the finger steering
// (GameManager::horder, `stop_dude`) hold the dude still; leaving the state lets both go on in
// their next step or frame. Each of the dude's five controllers has its own instance; they all
// write the same two flags, so entering or leaving on any of them does the same.
// Without a GameManager, or with either reference unset, that half does nothing.

#include "engine/anim/StateBehaviour.h"

namespace df::game {

class Stand_Hang_Behaviour : public StateBehaviour {
 public:
  void OnStateEnter(Animator& animator) override;
  void OnStateExit(Animator& animator) override;

  // Sets both pause flags (for the state's entry and exit, and for tests).
  static void Hold(bool stop);
};

}  // namespace df::game
