/*
 * Turns entering and leaving an animation state into a pair of pause flags.
 */
#include "game/dude/Stand_Hang_Behaviour.h"

#include "game/flow/GameManager.h"
#include "game/steering/ControllerFollowFinger.h"
#include "game/steering/Movement.h"

namespace df::game {

void Stand_Hang_Behaviour::OnStateEnter(Animator& /*animator*/) { Hold(true); }

void Stand_Hang_Behaviour::OnStateExit(Animator& /*animator*/) { Hold(false); }

// The flags are plain values, not counts: the last call wins, so the first controller to leave
// releases the dude even while another is still in the state.
void Stand_Hang_Behaviour::Hold(bool stop) {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  if (Movement* m = gm->movement.Get()) m->stop = stop;
  if (ControllerFollowFinger* f = gm->horder.Get()) f->stop_dude = stop;
}

}  // namespace df::game
