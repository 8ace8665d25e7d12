/*
 * Publishes the obstacle classes to the scene registry under fixed string names, with the members
 * that can be set by name. Each chain ties a name to a member pointer, so the member's type
 * decides what kind of value it takes. A new settable member needs its own Field line here.
 */
#include "game/obstacles/ObstacleRegistration.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Registry.h"
#include "game/obstacles/Box_Hide.h"
#include "game/obstacles/Box_Hide_02.h"
#include "game/obstacles/Climb.h"
#include "game/obstacles/Destroy_Me.h"
#include "game/obstacles/Gar_Rag.h"
#include "game/obstacles/Hodloh.h"
#include "game/obstacles/RandomColor.h"
#include "game/obstacles/Rotation.h"
#include "game/obstacles/Stop_Climb.h"

namespace df::game {

void RegisterObstacleComponents() {
  // Timer is left out because it is run state that counts up from 0.
  Registry::Class<Gar_Rag>("Gar_Rag")
      .Field("skin_01", &Gar_Rag::skin_01)
      .Field("skin_02", &Gar_Rag::skin_02)
      .Field("rotate_speed", &Gar_Rag::rotate_speed)
      .Field("x", &Gar_Rag::x)
      .Field("y", &Gar_Rag::y)
      .Field("z", &Gar_Rag::z)
      .Field("Duration", &Gar_Rag::Duration);
  Registry::Class<Hodloh>("Hodloh")
      .Field("move", &Hodloh::move)
      .Field("start_pos", &Hodloh::start_pos)
      .Field("target_pos", &Hodloh::target_pos)
      .Field("speed", &Hodloh::speed);
  Registry::Class<Box_Hide>("Box_Hide")
      .Field("had", &Box_Hide::had)
      .Field("ga_had", &Box_Hide::ga_had);
  Registry::Class<Box_Hide_02>("Box_Hide_02");
  // Here speed is an int, unlike the float speed of Hodloh and Climb.
  Registry::Class<Rotation>("Rotation")
      .Field("x", &Rotation::x)
      .Field("y", &Rotation::y)
      .Field("z", &Rotation::z)
      .Field("reverse", &Rotation::reverse)
      .Field("speed", &Rotation::speed);
  Registry::Class<RandomColor>("RandomColor")
      .Field("hueMin", &RandomColor::hueMin)
      .Field("hueMax", &RandomColor::hueMax)
      .Field("saturationMin", &RandomColor::saturationMin)
      .Field("saturationMax", &RandomColor::saturationMax)
      .Field("valueMin", &RandomColor::valueMin)
      .Field("valueMax", &RandomColor::valueMax);
  // No fields: the lifetime is a compile-time constant.
  Registry::Class<Destroy_Me>("Destroy_Me");
  // target_player is registered too, although OnTriggerEnter fills it during play.
  Registry::Class<Climb>("Climb")
      .Field("turba", &Climb::turba)
      .Field("target_player", &Climb::target_player)
      .Field("speed", &Climb::speed)
      .Field("x", &Climb::x)
      .Field("z", &Climb::z);
  // No fields: its Player reference is looked up in code.
  Registry::Class<Stop_Climb>("Stop_Climb");
}

}  // namespace df::game
