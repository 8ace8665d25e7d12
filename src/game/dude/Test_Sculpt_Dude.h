#pragma once
// Test_Sculpt_Dude, a debug companion of a sculpted mesh: when it starts it writes the X offset
// axis of the curve-sculpt modifier on its object (X, Y or Z: the mesh axis that drives the X
// offset curve) to the information log, three times. Without a modifier it writes nothing.

#include "engine/core/Component.h"

namespace df::game {

class Test_Sculpt_Dude : public Component {
 public:
  // At Start rather than Awake, so that a sculpt added by a Fat_Leg on the same object is
  // there whatever the order of the two.
  void Start() override;
};

}  // namespace df::game
