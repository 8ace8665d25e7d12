#pragma once
// A slot of a leg row (see GateSlot for its fields).

#include "game/dude/GateSlot.h"

namespace df::game {

class Leg_Slot : public GateSlot {};

}  // namespace df::game
