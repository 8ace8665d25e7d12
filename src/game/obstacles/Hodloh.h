#pragma once
// A one-way looping mover for level props: each frame the prop slides in world space towards
// `target_pos` (its x and z; the prop keeps its own height) by at most `speed` world units per
// second, and on arrival (closer than kArrival) jumps back to `start_pos`'s x and z and goes
// again, for as long as its object is active. A missing start or target leaves it standing.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace df {
class Transform;
}

namespace df::game {

class Hodloh : public Component {
 public:
  // World units: nearer than this to the target counts as arrived.
  static constexpr float kArrival = 0.001f;

  bool move = true;  // kept for the level files; the mover always runs
  Ref<Transform> start_pos;
  Ref<Transform> target_pos;
  float speed = 0.0f;  // world units per second

  void Update() override;
};

}  // namespace df::game
