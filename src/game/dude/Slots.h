#pragma once
// One slot of a head row: its three head gates A, B and C, of which the row shows one. No
// behaviour.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace df {
class GameObject;
}

namespace df::game {

class Slots : public Component {
 public:
  Ref<GameObject> head_a;
  Ref<GameObject> head_b;
  Ref<GameObject> head_c;

  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }
};

}  // namespace df::game
