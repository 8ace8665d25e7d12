#pragma once
// A random tint for level props: at creation the renderer on the same object gets its own
// material whose colour is drawn from the hue, saturation and value ranges (each in [0, 1],
// both ends included), alpha 1. Without a renderer nothing happens.

#include "engine/core/Component.h"

namespace df::game {

class RandomColor : public Component {
 public:
  float hueMin = 0.0f;
  float hueMax = 0.0f;
  float saturationMin = 0.0f;
  float saturationMax = 0.0f;
  float valueMin = 0.0f;
  float valueMax = 0.0f;

  void Awake() override;
  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }
};

}  // namespace df::game
