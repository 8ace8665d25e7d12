#pragma once
// Fades and gates a UI subtree: `alpha` multiplies the alpha of everything drawn at and below
// its object (nested groups multiply), `interactable` false makes every button below
// non-interactable (they still take presses, so what is behind them gets nothing), and
// `blocksRaycasts` false lets presses pass through everything below, as if it were not there.
// A disabled FadeGroup component has no effect. Alpha does not change hit-testing: a faded-out
// panel that should let presses through sets blocksRaycasts false or is deactivated.

#include "engine/core/Component.h"

namespace df {

class GameObject;

class FadeGroup : public Component {
 public:
  float alpha = 1.0f;  // read clamped to [0, 1]
  bool interactable = true;
  bool blocksRaycasts = true;

  // alpha clamped to [0, 1]; a NaN reads as 0.
  [[nodiscard]] float ClampedAlpha() const noexcept;

  // The product of the (clamped) alphas of the enabled FadeGroups on `object` and its
  // ancestors: 1 with none.
  [[nodiscard]] static float EffectiveAlpha(const GameObject& object) noexcept;
  // False when an enabled FadeGroup on `object` or an ancestor is not interactable.
  [[nodiscard]] static bool AllowsInteraction(const GameObject& object) noexcept;
  // False when an enabled FadeGroup on `object` or an ancestor does not block raycasts.
  [[nodiscard]] static bool AllowsRaycasts(const GameObject& object) noexcept;

  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }
};

}  // namespace df
