#include "game/dude/Stand_Hang_Behaviour.h"
