#include "game/dude/Hand_Slot.h"
