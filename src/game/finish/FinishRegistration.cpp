#include "game/finish/FinishRegistration.h"

#include "engine/scene/Registry.h"
#include "game/finish/computer.h"

namespace df::game {

void RegisterFinishComponents() {
  Registry::Class<computer>("computer")
      .Field("head", &computer::head)
      .Field("hand", &computer::hand)
      .Field("chen", &computer::chen)
      .Field("leg", &computer::leg)
      .Field("head_clone", &computer::head_clone)
      .Field("hand_clone", &computer::hand_clone)
      .Field("chen_clone", &computer::chen_clone)
      .Field("leg_clone", &computer::leg_clone)
      .Op("Head", &computer::Head)
      .Op("Hand", &computer::Hand)
      .Op("Chen", &computer::Chen)
      .Op("Leg", &computer::Leg)
      .Op("Starting_dude", &computer::Starting_dude);
}

}  // namespace df::game
