/*
 * Holds the pause as one flag, paused_, set by Enter and cleared by Resume or Home, with the
 * clock, the sound and the game state switched alongside it. Update polls focus losses first, then
 * at most one key, then the pause button. Resume returns to the state saved in before_, while Home
 * sets Replay instead.
 */
#include "game/flow/PauseControl.h"

#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/ui/Button.h"
#include "game/flow/GameManager.h"
#include "game/flow/PanelManager.h"
#include "game/ui/CreditsPanel.h"

namespace df::game {
namespace {

bool Shown(const Ref<GameObject>& object) {
  const GameObject* go = object.Get();
  return go && go->activeInHierarchy();
}

// Returns early when the panel is gone or already in the wanted state, so a trace event is written
// only for a real switch.
void Show(const Ref<GameObject>& object, const char* name, bool shown) {
  GameObject* go = object.Get();
  if (!go || go->activeSelf() == shown) return;
  go->SetActive(shown);
  Trace::Emit("panel", {{"panel", name}, {"active", shown}});
}

}  // namespace

bool PauseControl::CanPause() const {
  const GameManager* gm = GameManager::Instance();
  if (!gm || paused_) return false;
  const PanelManager* panels = gm->panelManager.Get();
  const bool hudShown = panels && Shown(panels->hudPanel);
  return hudShown && (gm->CheckState(GameState::Play) || gm->CheckState(GameState::Start));
}

void PauseControl::Pause() {
  if (CanPause()) Enter();
}

// Does not ask CanPause, so a focus loss can pause from states where the button cannot. The
// paused_ guard keeps a second call from overwriting before_ with Pause, which would leave Resume
// with no state to return to.
void PauseControl::Enter() {
  GameManager* gm = GameManager::Instance();
  if (!gm || paused_) return;
  paused_ = true;
  before_ = gm->gameState;
  gm->SetState(GameState::Pause);
  Time::SetPaused(true);
  Audio::SetPaused(true);
  Show(pausePanel, "PausePanel", true);
}

void PauseControl::Resume() {
  if (!paused_) return;
  paused_ = false;
  Show(settingsPanel, "SettingsPanel", false);
  Show(pausePanel, "PausePanel", false);
  Time::SetPaused(false);
  Audio::SetPaused(false);
  if (GameManager* gm = GameManager::Instance()) gm->SetState(before_);
}

// The clock and the sound must be released here, because clearing paused_ makes OnDestroy skip
// that step.
void PauseControl::Home() {
  paused_ = false;
  Time::SetPaused(false);
  Audio::SetPaused(false);
  if (GameManager* gm = GameManager::Instance()) gm->SetState(GameState::Replay);
}

void PauseControl::OpenSettings() { Show(settingsPanel, "SettingsPanel", true); }

void PauseControl::Quit() { Application::Quit(); }

bool PauseControl::SettingsOpen() const { return Shown(settingsPanel); }

void PauseControl::CloseSettings() {
  // The credits panel lives inside the settings panel: it is closed first.
  if (auto* credits = settingsPanel.Get()->GetComponentInChildren<CreditsPanel>()) {
    credits->Close();
  } else {
    Show(settingsPanel, "SettingsPanel", false);
  }
}

// The order of the tests matters: with the settings open over the pause panel, Esc has to close
// them first, and only a later Esc finds paused_ and quits.
void PauseControl::OnEscape() {
  if (SettingsOpen()) {
    CloseSettings();
  } else if (Shown(levelsPanel)) {
    Show(levelsPanel, "LevelsPanel", false);
  } else if (paused_) {
    Quit();
  } else if (CanPause()) {
    Enter();
  } else {
    Quit();
  }
}

void PauseControl::OnBack() {
  if (SettingsOpen()) {
    CloseSettings();
  } else if (Shown(levelsPanel)) {
    Show(levelsPanel, "LevelsPanel", false);
  } else if (paused_) {
    Resume();
  }
}

void PauseControl::Update() {
  // A focus loss pauses whatever the state; regaining focus does not resume.
  const long long losses = Application::focusLosses();
  if (losses != focusLossesSeen_ && !paused_ && GameManager::Instance() &&
      !GameManager::Instance()->CheckState(GameState::Pause)) {
    Enter();
  }
  // Updated even when no pause followed, so a loss that came while already paused does not pause
  // the game again right after Resume.
  focusLossesSeen_ = losses;

  if (Input::KeyDown(Key::Escape)) {
    OnEscape();
  } else if (Input::KeyDown(Key::Back)) {
    OnBack();
  } else if (Input::KeyDown(Key::Pause)) {
    if (paused_) {
      Resume();
    } else {
      Pause();
    }
  }
  if (Button* button = pauseButton.Get()) {
    if (button->pressed() && !paused_) Pause();
    // Shown only while it can pause (or the game is paused under the panel).
    const bool shown = paused_ || CanPause();
    if (button->gameObject().activeSelf() != shown) button->gameObject().SetActive(shown);
  }
}

void PauseControl::OnDestroy() {
  // A scene torn down while paused leaves the clock running for the next one.
  if (paused_) {
    Time::SetPaused(false);
    Audio::SetPaused(false);
  }
}

}  // namespace df::game
