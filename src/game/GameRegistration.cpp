/*
 * Calls the registration function of each game subsystem in a fixed order, so start-up code needs
 * a single entry point and does not have to know the subsystems.
 */
#include "game/GameRegistration.h"

#include "game/dude/DudeRegistration.h"
#include "game/dude/GateRegistration.h"
#include "game/dude/SculptRegistration.h"
#include "game/finish/FinishRegistration.h"
#include "game/flow/FlowRegistration.h"
#include "game/flow/StartupRegistration.h"
#include "game/obstacles/ObstacleRegistration.h"
#include "game/rewards/RewardsRegistration.h"
#include "game/steering/ControlRegistration.h"
#include "game/steering/SteeringRegistration.h"
#include "game/ui/MenuRegistration.h"

namespace df::game {

void RegisterGameComponents() {
  // Each subsystem registers its own classes; they are listed here in layout order.
  RegisterFlowComponents();
  RegisterStartupComponents();
  RegisterSteeringComponents();
  RegisterControlComponents();
  RegisterObstacleComponents();
  // Also registers GameManager, although that class belongs to game/flow; look there when changing
  // its fields.
  RegisterDudeComponents();
  RegisterGateComponents();
  RegisterSculptComponents();
  RegisterMenuComponents();
  RegisterFinishComponents();
  RegisterRewardComponents();
}

}  // namespace df::game
