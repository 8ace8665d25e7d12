#pragma once
// The state behaviour on the dude's hang state, registered so that the dude's animation
// controllers can name it. It does nothing yet: holding the runner and the steering still while
// the dude grabs the bar is the hang obstacle's work.

#include "engine/anim/StateBehaviour.h"

namespace df::game {

class Stand_Hang_Behaviour : public StateBehaviour {};

}  // namespace df::game
