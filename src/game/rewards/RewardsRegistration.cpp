#include "game/rewards/RewardsRegistration.h"

#include "engine/scene/Registry.h"
#include "game/rewards/Coin.h"
#include "game/rewards/SpreadCollectable.h"
#include "game/rewards/UICoin.h"

namespace df::game {

void RegisterRewardComponents() {
  Registry::Class<Coin>("Coin")
      .Field("increaseText", &Coin::increaseText)
      .Field("particle", &Coin::particle)
      .Field("showText", &Coin::showText)
      .Field("showParticle", &Coin::showParticle);
  Registry::Class<SpreadCollectable>("SpreadCollectable")
      .Field("spawnObject", &SpreadCollectable::spawnObject)
      .Field("targetObject", &SpreadCollectable::targetObject)
      .Field("spreadRangeX", &SpreadCollectable::spreadRangeX)
      .Field("spreadRangeY", &SpreadCollectable::spreadRangeY)
      .Field("speed", &SpreadCollectable::speed)
      .Field("spreadSpeed", &SpreadCollectable::spreadSpeed)
      .Field("startSize", &SpreadCollectable::startSize)
      .Field("spawnCount", &SpreadCollectable::spawnCount)
      .Op("Spawn", &SpreadCollectable::Spawn);
  Registry::Class<UICoin>("UICoin").Op("Spread", &UICoin::Spread);
}

}  // namespace df::game
