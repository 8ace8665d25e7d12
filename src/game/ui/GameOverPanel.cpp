/*
 * Enabling the panel starts both timed reveals and reports the loss to the level manager; Replay
 * only changes the game state.
 */
#include "game/ui/GameOverPanel.h"

#include "engine/core/GameObject.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"

namespace df::game {

void GameOverPanel::OnEnable() {
  StartCoroutine(WaitAndEnable(kTextDelay, TryAgainText));
  StartCoroutine(WaitAndEnable(kButtonDelay, replayButton));
  if (GameManager* gm = GameManager::Instance()) {
    if (LevelManager* levels = gm->levelManager.Get()) levels->RecordLoss();
  }
}

void GameOverPanel::Replay() {
  if (GameManager* gm = GameManager::Instance()) gm->SetState(GameState::Replay);
}

// The handle is resolved after the wait, so an object that is gone by then is skipped.
Task GameOverPanel::WaitAndEnable(float _time, Ref<GameObject> _gameObject) {
  co_await WaitSeconds(_time);
  if (GameObject* go = _gameObject.Get()) go->SetActive(true);
}

}  // namespace df::game
