#include "game/obstacles/ObstacleRegistration.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Registry.h"
#include "game/obstacles/Gar_Rag.h"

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
}

}  // namespace df::game
