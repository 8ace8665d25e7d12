#pragma once
// Keeps its object at the dude's height: each frame the object's world y becomes that of
// GameManager::player, while its x and z stay where they are. `target` is kept for the scene;
// no behaviour reads it.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace df {
class Transform;
}

namespace df::game {

class Indicator_Dude : public Component {
 public:
  Ref<Transform> target;

  void Update() override;
};

}  // namespace df::game
