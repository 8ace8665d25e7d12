#include "game/dude/Leg_Slot.h"
