#pragma once
// Test_Jump, a development aid for trying jumps from on-screen controls: Jump pushes the rigid
// body `rb` once along this object's up axis with `jump_force` (newtons, over one physics
// step); Stop_Jump halts it where it is, leaving gravity to pull it down again. Without a body
// both do nothing.

#include "engine/core/Component.h"

namespace df {
class Rigidbody;
}

namespace df::game {

class Test_Jump : public Component {
 public:
  float jump_force = 0.0f;
  Ref<Rigidbody> rb;

  void Jump();
  void Stop_Jump();

  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }
};

}  // namespace df::game
