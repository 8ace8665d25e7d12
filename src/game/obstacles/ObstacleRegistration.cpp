#include "game/obstacles/ObstacleRegistration.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Registry.h"
#include "game/obstacles/Climb.h"
#include "game/obstacles/Gar_Rag.h"
#include "game/obstacles/Stop_Climb.h"

namespace df::game {

void RegisterObstacleComponents() {
  Registry::Class<Gar_Rag>("Gar_Rag")
      .Field("skin_01", &Gar_Rag::skin_01)
      .Field("skin_02", &Gar_Rag::skin_02)
      .Field("rotate_speed", &Gar_Rag::rotate_speed)
      .Field("x", &Gar_Rag::x)
      .Field("y", &Gar_Rag::y)
      .Field("z", &Gar_Rag::z)
      .Field("Duration", &Gar_Rag::Duration);
  Registry::Class<Climb>("Climb")
      .Field("turba", &Climb::turba)
      .Field("target_player", &Climb::target_player)
      .Field("speed", &Climb::speed)
      .Field("x", &Climb::x)
      .Field("z", &Climb::z);
  Registry::Class<Stop_Climb>("Stop_Climb");
}

}  // namespace df::game
