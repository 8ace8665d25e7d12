/*
 * Carries one chest from prize placement to payout. SetPrize has to run before Chose, because the
 * sequences use the prize and room it stores: ShowPrize reveals, then awaits UpdateCoinText, which
 * pays and refreshes the room. RunAnimation is a separate path that drives the animator and sets
 * the flag that refuses further idle wiggles.
 */
#include "game/flow/Cues.h"
#include "game/rewards/ChestUI.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/flow/CoinManager.h"
#include "game/flow/GameManager.h"
#include "game/rewards/ChestPanel.h"
#include "game/rewards/Prize.h"

namespace df::game {
namespace {

void SetState(const Ref<Animator>& animator, ChestUI::AnimationState state) {
  if (Animator* a = animator.Get()) a->SetInteger("state", static_cast<int>(state));
}

}  // namespace

void ChestUI::RunAnimation(AnimationState state) {
  switch (state) {
    case AnimationState::Open:
      isOpenned = true;
      SetState(animator, state);
      break;
    case AnimationState::Idle:
      if (isOpenned) return;
      SetState(animator, state);
      StartCoroutine(StopAnimation());
      break;
    case AnimationState::Stop:
      SetState(animator, state);
      break;
  }
}

Task ChestUI::StopAnimation() {
  co_await WaitSeconds(kIdleSeconds);
  RunAnimation(AnimationState::Stop);
}

void ChestUI::SetPrize(int index, ChestPanel* room) {
  const PrizeType kind = index == 1 ? PrizeType::Best : PrizeType::Normal;
  parent = room;
  for (const PrizePiece& piece : prizes) {
    if (piece.type != kind) continue;
    GameObject* spawned =
        Instantiate(piece.prizeTemplate, transform().position(), Quat{1, 0, 0, 0}, container.Get());
    // When spawning fails the handle stays null, and the later reveal and count skip the prize.
    if (!spawned) return;
    spawned->SetActive(false);
    prize = spawned;
    Prize* p = spawned->GetComponent<Prize>();
    // The burst belongs to normal prizes, so a best prize gets no target.
    if (p && kind == PrizeType::Normal && room) p->SetSpreadTarget(room->spreadTarget.Get());
    return;
  }
}

Prize* ChestUI::PlacedPrize() const {
  GameObject* go = prize.Get();
  return go ? go->GetComponent<Prize>() : nullptr;
}

void ChestUI::Chose() {
  if (revealStarted_) return;
  revealStarted_ = true;
  // Set here, not after the first wait, so the count is pending for the whole 2.9 s (1.0 + 1.9).
  countPending_ = true;
  Cues::Sound("chest_open");
  StartCoroutine(ShowPrize());
}

Task ChestUI::ShowPrize() {
  co_await WaitSeconds(kRevealDelay);
  if (GameObject* c = chest.Get()) c->SetActive(false);
  if (GameObject* p = prize.Get()) {
    p->SetActive(true);
    // Reveal draws a normal prize's amount, so it must precede the read of `coin` in
    // UpdateCoinText.
    if (Prize* shown = p->GetComponent<Prize>()) shown->Reveal();
    Cues::Sound("prize");
  }
  co_await UpdateCoinText();
}

Task ChestUI::UpdateCoinText() {
  co_await WaitSeconds(kCountDelay);
  Prize* p = PlacedPrize();
  GameManager* gm = GameManager::Instance();
  if (p && gm && gm->coinManager.Get()) gm->coinManager->UpdateCoin(p->coin);
  // Cleared even when nothing could be paid; otherwise a missing prize or manager would leave this
  // chest pending for good.
  countPending_ = false;
  if (ChestPanel* room = parent.Get()) room->SetDefault();
}

}  // namespace df::game
