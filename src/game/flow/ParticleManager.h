#pragma once
// An empty marker component of the flow subsystem, kept on the GameManager's object; it has no
// fields and no behaviour, and never receives frame calls.

#include "engine/core/Component.h"

namespace df::game {

class ParticleManager : public Component {
 public:
  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }
};

}  // namespace df::game
