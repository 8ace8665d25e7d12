#pragma once
// A slot of a hand row (see GateSlot for its fields).

#include "game/dude/GateSlot.h"

namespace df::game {

class Hand_Slot : public GateSlot {};

}  // namespace df::game
