#include "game/dude/Slots.h"
