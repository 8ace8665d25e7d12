/*
 * Turns a touch by a "Player" body into a counted coin, its feedback and a delayed removal, all
 * within one trigger call. A missing coin manager, haptic manager, animator or box skips just its
 * own step.
 */
#include "game/rewards/Coin.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "game/flow/CoinManager.h"
#include "game/flow/Cues.h"
#include "game/flow/GameManager.h"
#include "game/flow/TapticManager.h"

namespace df::game {

void Coin::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  // The delay keeps the object alive for the rest of this call, which still uses its components
  // and position, and for the pickup animation.
  Destroy(&gameObject(), kRemoveDelay);
  if (GameManager* gm = GameManager::Instance()) {
    if (CoinManager* coins = gm->coinManager.Get()) coins->UpdateCoin(1);
    Cues::Coin();
    if (TapticManager* taptic = gm->tapticManager.Get()) taptic->Impact(HapticKind::MediumImpact, 0.0f, 1);
  }
  if (auto* animator = GetComponentInChildren<Animator>(true)) {
    animator->SetEnabled(true);
    animator->Play("CoinPickUp");
  }
  if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(false);
  const Vec3 at = transform().position();
  if (showText) Instantiate(increaseText, at, math::kIdentity);
  if (showParticle) Cues::Burst(Instantiate(particle, at, math::kIdentity));
}

}  // namespace df::game
