/*
 * Ties string names to members of the steering components, so that code holding only the strings
 * can reach them through the registry. It also installs the rule that decides which level
 * animators rest. Fields pair a name with a data member, ops with a method.
 */
#include "game/steering/SteeringRegistration.h"

#include "engine/scene/Registry.h"
#include "game/flow/GameManager.h"
#include "game/steering/ControllerFollowFinger.h"
#include "game/steering/LevelAnimatorRest.h"
#include "game/steering/Level_Dude.h"
#include "game/steering/Movement.h"

namespace df::game {

void RegisterSteeringComponents() {
  InstallLevelAnimatorRest();
  // Names just the two members that concern steering; the menu registration uses the same class
  // name to add levelSlider.
  Registry::Class<GameManager>("GameManager")
      .Field("movement", &GameManager::movement)
      .Field("horder", &GameManager::horder);
  Registry::Class<Movement>("Movement")
      .Field("pathCreator", &Movement::pathCreator)
      .Field("speed", &Movement::speed)
      .Field("crawl_speed", &Movement::crawl_speed)
      .Field("stop", &Movement::stop)
      .Field("distanceTravelled", &Movement::distanceTravelled);
  Registry::Class<Level_Dude>("Level_Dude").Field("path_dude", &Level_Dude::path_dude);
  using Finger = ControllerFollowFinger;
  // The alias only shortens the member pointers. The registered name stays the full class name,
  // and each string has to keep matching whatever refers to it, which the compiler cannot check.
  Registry::Class<Finger>("ControllerFollowFinger")
      .Field("moveSpeed", &Finger::moveSpeed)
      .Field("rotateSpeed", &Finger::rotateSpeed)
      .Field("rangeType", &Finger::rangeType)
      .Field("movementType", &Finger::movementType)
      .Field("FollowRotate", &Finger::FollowRotate)
      .Field("unStop", &Finger::unStop)
      .Field("moveStepUnit", &Finger::moveStepUnit)
      .Field("moveRange", &Finger::moveRange)
      .Field("indicatorChild", &Finger::indicatorChild)
      .Field("stop_dude", &Finger::stop_dude)
      .Field("isHolder", &Finger::isHolder)
      .Field("roteteAngleY", &Finger::roteteAngleY)
      .Op("GetDistanceMove", &Finger::GetDistanceMove)
      .Op("CreateIndicator", &Finger::CreateIndicator);
}

}  // namespace df::game
