#include "game/dude/GateSlot.h"
