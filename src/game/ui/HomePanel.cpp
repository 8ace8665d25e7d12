/*
 * Reveals the title and button through two timed coroutines. Play starts the fade at once and
 * leaves the delayed panel changes to the PanelManager.
 */
#include "game/ui/HomePanel.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "game/flow/GameManager.h"
#include "game/flow/PanelManager.h"

namespace df::game {

void HomePanel::OnEnable() {
  StartCoroutine(WaitAndEnable(kTitleDelay, title));
  StartCoroutine(WaitAndEnable(kButtonDelay, button));
}

Task HomePanel::WaitAndEnable(float _time, Ref<GameObject> _gameObject) {
  co_await WaitSeconds(_time);
  if (GameObject* go = _gameObject.Get()) go->SetActive(true);
}

void HomePanel::Play() {
  // Without an Animator only the fade is skipped; the panels still change.
  if (auto* animator = GetComponent<Animator>()) animator->Play("FadeOut");
  GameManager* gm = GameManager::Instance();
  PanelManager* panels = gm ? gm->panelManager.Get() : nullptr;
  if (!panels) return;
  // Both requests carry the same delay, so the HUD is due just as this panel goes.
  panels->ChangeState(Panels::HomePanel, false, kChangeDelay);
  panels->ChangeState(Panels::HUDPanel, true, kChangeDelay);
}

}  // namespace df::game
