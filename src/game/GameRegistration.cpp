#include "game/GameRegistration.h"

namespace df::game {

void RegisterGameComponents() {
  // Each subsystem registers its own classes; they are listed here in layout order.
}

}  // namespace df::game
