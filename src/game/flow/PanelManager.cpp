/*
 * Turns a panel request into a coroutine that waits, then switches the object and traces the
 * switch. The object is looked up when the request is made and held by a weak handle across the
 * wait.
 */
#include "game/flow/PanelManager.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"

namespace df::game {

void PanelManager::ChangeState(Panels panel, bool state, float delay) {
  StartCoroutine(_ChangeState(FindPanel(panel), panel, state, delay));
}

GameObject* PanelManager::FindPanel(Panels panel) const {
  switch (panel) {
    case Panels::HomePanel: return homePanel.Get();
    case Panels::HUDPanel: return hudPanel.Get();
    case Panels::LevelCompletePanel: return levelCompletePanel.Get();
    case Panels::GameOverPanel: return gameOverPanel.Get();
    case Panels::ChestPanel: return chestPanel.Get();
  }
  return nullptr;
}

Task PanelManager::_ChangeState(Ref<GameObject> panel, Panels which, bool state, float delay) {
  // The wait always happens, so a change never lands within the call that asked for it.
  co_await WaitSeconds(delay);
  GameObject* go = panel.Get();
  // Compared after the wait, not at the request: of two equal requests pending together, the later
  // finds the state already set and writes no event.
  if (!go || go->activeSelf() == state) co_return;
  go->SetActive(state);
  Trace::Emit("panel", {{"panel", std::string(PanelsName(which))}, {"active", state}});
}

}  // namespace df::game
