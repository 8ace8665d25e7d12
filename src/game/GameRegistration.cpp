#include "game/GameRegistration.h"

#include "game/flow/FlowRegistration.h"

namespace df::game {

void RegisterGameComponents() {
  // Each subsystem registers its own classes; they are listed here in layout order.
  RegisterFlowComponents();
}

}  // namespace df::game
