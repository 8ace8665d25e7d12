#include "game/GameRegistration.h"

#include "game/flow/FlowRegistration.h"
#include "game/steering/SteeringRegistration.h"

namespace df::game {

void RegisterGameComponents() {
  // Each subsystem registers its own classes; they are listed here in layout order.
  RegisterFlowComponents();
  RegisterSteeringComponents();
}

}  // namespace df::game
