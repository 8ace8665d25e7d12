#pragma once
// Fat_Leg makes the leg mesh it sits on sculptable: at creation it gives its object a mesh
// deformer (if it has none) and a curve-sculpt modifier, kept in `sculpt`. The sculpt's shape
// is the modifier's own settings; the game changes none of them. Nothing happens per frame.

#include "engine/core/Component.h"

namespace df {
class CurveSculptModifier;
}

namespace df::game {

class Fat_Leg : public Component {
 public:
  Ref<CurveSculptModifier> sculpt;  // the modifier added at creation

  void Awake() override;

  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }
};

}  // namespace df::game
