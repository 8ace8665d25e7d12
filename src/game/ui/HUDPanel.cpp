/*
 * Fills the level display from the managers when enabled, then waits in Update for the touch that
 * starts play. UpdateCoinText serves both as the first fill and as the coin event's handler, so
 * OnEnable and OnDisable have to add and remove it as a pair.
 */
#include "game/ui/HUDPanel.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/Text.h"
#include "game/flow/CoinManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/steering/ControllerFollowFinger.h"

namespace df::game {

void HUDPanel::OnEnable() {
  CoinManager::UpdateCoinText.Add<&HUDPanel::UpdateCoinText>(this);
  // Raised before the GameManager check, so subscribers hear it even when there is none.
  LevelStart.Raise();
  UpdateCoinText();
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  if (LevelManager* levels = gm->levelManager.Get()) {
    const int level = levels->GetLevel();
    if (Text* t = currentLevelText.Get()) t->text = std::to_string(level);
    // On level 7 the two texts read 7 and 8.
    if (Text* t = nextLevelText.Get()) t->text = std::to_string(level + 1);
    const bool bonus = levels->IsBonusLevel();
    if (GameObject* label = bonusLabel.Get()) label->SetActive(bonus);
    for (const Ref<GameObject>& number : levelNumbers) {
      if (GameObject* go = number.Get()) go->SetActive(!bonus);
    }
  }
  if (Animator* machine = gm->machin_dude.Get()) machine->SetBool("start_machin", true);
}

void HUDPanel::OnDisable() { CoinManager::UpdateCoinText.Remove<&HUDPanel::UpdateCoinText>(this); }

void HUDPanel::UpdateCoinText() {
  Text* t = coinText.Get();
  GameManager* gm = GameManager::Instance();
  if (!t || !gm || !gm->coinManager) return;
  t->text = std::to_string(gm->coinManager->GetTotalCoin());
}

void HUDPanel::Update() {
  GameManager* gm = GameManager::Instance();
  // This tests for a held finger, not a new press, so one already down when Player_pos is set also
  // begins the run.
  if (!gm || !gm->CheckState(GameState::Start) || !Player_pos || !Input::PointerHeld() ||
      hideTip) {
    return;
  }
  hideTip = true;
  if (GameObject* t = tip.Get()) t->SetActive(false);
  gm->SetState(GameState::Play);
  if (ControllerFollowFinger* steering = gm->horder.Get()) steering->GetDistanceMove();
}

}  // namespace df::game
