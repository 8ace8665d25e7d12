#pragma once
// A collectable coin along the path. Its object carries a trigger box; when the dude (tag
// "Player") enters it, in this order: the coin is destroyed 0.45 s later, one coin is counted
// (CoinManager::UpdateCoin(1), which raises the coin-text event and writes the `coin` trace
// event), one MediumImpact pulse plays, the first Animator on the coin or below it is enabled
// and plays "CoinPickUp", the trigger box is switched off (so the dude staying inside cannot
// count it twice), and the optional label and burst are spawned at the coin, unrotated and
// unparented. Other bodies change nothing.
//
// Lifetimes: the spawned label and burst end themselves (their templates' business).

#include "engine/core/Component.h"
#include "engine/scene/Template.h"

namespace df::game {

class Coin : public Component {
 public:
  // Seconds the coin stays after its pickup, for the pickup animation.
  static constexpr float kRemoveDelay = 0.45f;

  Template increaseText;
  Template particle;
  bool showText = false;
  bool showParticle = false;

  void OnTriggerEnter(Collider& other) override;
  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }
};

}  // namespace df::game
