#pragma once
// Removes its object (with its children) 2 seconds after creation: spawned effects and copies
// carry it so they clear themselves away.

#include "engine/core/Component.h"

namespace df::game {

class Destroy_Me : public Component {
 public:
  static constexpr float kLifetime = 2.0f;  // seconds

  void Awake() override;
  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }
};

}  // namespace df::game
