/*
 * Sets up the game scene's hub and carries out its state changes. Awake claims the shared
 * instance, finds the managers beside it and, after a won level, goes straight to the HUD. Later
 * changes go through SetState, which stores and traces a state or, for Replay, loads the active
 * scene again.
 */
#include "game/flow/GameManager.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "game/flow/CoinManager.h"
#include "game/flow/FileManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/PanelManager.h"
#include "game/flow/ScoreManager.h"
#include "game/flow/TapticManager.h"

namespace df::game {

namespace {
constexpr int kTargetFrameRate = 60;

void TraceState(GameState state) {
  if (Trace::IsOpen()) Trace::Emit("state", {{"state", std::string(GameStateName(state))}});
}
}  // namespace

void GameManager::Awake() {
  Time::SetTargetFrameRate(kTargetFrameRate);
  Input::SetMultiTouchEnabled(false);

  if (GameManager* live = Instance(); live && live != this) {
    // Deactivated first so that none of the managers on this object starts (or spawns a
    // level) before the destruction at the end of the frame.
    gameObject().SetActive(false);
    Destroy(&gameObject());
    return;
  }
  // Claimed before the managers are used, so code reached from the calls below already finds the
  // hub through Instance().
  instance = this;
  FindManagers();
  TraceState(gameState);

  LevelManager* levels = levelManager.Get();
  if (!levels || !levels->IsLevelUp()) return;  // the home panel waits for its play button

  PanelManager* panels = panelManager.Get();
  if (panels) panels->ChangeState(Panels::HomePanel, false, 0.0f);
  levels->LevelUp(false);
  // Start is traced a second time on this path, after the trace at creation.
  SetState(GameState::Start);
  if (panels) panels->ChangeState(Panels::HUDPanel, true, 0.0f);
}

void GameManager::OnDestroy() {
  // A duplicate destroying itself must not clear the live instance's handle.
  if (instance.Get() == this) instance.Reset();
}

void GameManager::FindManagers() {
  panelManager = GetComponent<PanelManager>();
  levelManager = GetComponent<LevelManager>();
  scoreManager = GetComponent<ScoreManager>();
  coinManager = GetComponent<CoinManager>();
  tapticManager = GetComponent<TapticManager>();
  fileManager = GetComponent<FileManager>();
}

void GameManager::SetState(GameState state) {
  // Returns before the store and the trace, so gameState keeps its old value until the reload.
  if (state == GameState::Replay) {
    Replay();
    return;
  }
  gameState = state;
  TraceState(state);
}

void GameManager::Replay() {
  SceneManager::LoadScene(SceneManager::ActiveScene().name);
}

}  // namespace df::game
