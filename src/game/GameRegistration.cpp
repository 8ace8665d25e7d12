#include "game/GameRegistration.h"

#include "game/dude/DudeRegistration.h"
#include "game/flow/FlowRegistration.h"
#include "game/obstacles/ObstacleRegistration.h"

namespace df::game {

void RegisterGameComponents() {
  // Each subsystem registers its own classes; they are listed here in layout order.
  RegisterFlowComponents();
  RegisterObstacleComponents();
  RegisterDudeComponents();
}

}  // namespace df::game
