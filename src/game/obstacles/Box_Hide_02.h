#pragma once
// A marker with no behaviour: level files put it on scenery that belongs with a fading box.

#include "engine/core/Component.h"

namespace df::game {

class Box_Hide_02 : public Component {
 public:
  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }
};

}  // namespace df::game
