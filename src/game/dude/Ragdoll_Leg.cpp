#include "game/dude/Ragdoll_Leg.h"
