#pragma once
// Pausing the game: the HUD's pause button (on press), Esc or P, and the window or page losing
// focus enter the Pause state, stop game time (Time::SetPaused: physics, timed sequences,
// animation and flying coins stand still), hold the sound and show the pause panel. Resume (a
// press on the panel's button, or P) goes back to the state before the pause; after a focus
// loss the game stays paused until the player presses Resume, since the finger may have left
// the screen. Home reloads the scene (progress already saved stays); Settings opens the
// settings panel over the pause panel.
//
// Esc steps out: it closes the credits panel, then the settings panel, or the levels panel,
// pauses a run, and quits the program from the pause panel (a second Esc), the home panel or a
// finished level's panel. Quitting flushes the store.
// Back (a gamepad's B) steps out the same way but never quits: from the pause panel it
// resumes.
//
// The player can pause while the HUD shows and the run has not ended (Start or Play); a focus
// loss pauses in any state. Lives on the GameManager's object; runs while paused.

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/flow/GameState.h"

namespace df {
class Button;
class GameObject;
}  // namespace df

namespace df::game {

class PauseControl : public Component {
 public:
  // After the UI's pointer routing (order 0), so a press on the pause button pauses in the
  // frame of the press.
  static constexpr int kExecutionOrder = 10;

  Ref<GameObject> pausePanel;     // shown while paused
  Ref<GameObject> settingsPanel;  // opened by Settings, from here or from the home panel
  Ref<GameObject> levelsPanel;    // opened from the home panel; Esc closes it
  Ref<Button> pauseButton;        // the HUD's pause button: a press pauses at once; its object
                                  // is shown only while the player can pause

  // True while this control holds the game paused.
  [[nodiscard]] bool paused() const noexcept { return paused_; }
  // Whether the player may pause now (the HUD shows and the run is on or about to start).
  [[nodiscard]] bool CanPause() const;

  void Pause();
  void Resume();
  void Home();
  void OpenSettings();
  void Quit();

  void Update() override;
  void OnDestroy() override;
  [[nodiscard]] bool RunsWhilePaused() const noexcept override { return true; }

 private:
  void Enter();
  void OnEscape();
  void OnBack();
  // Closes the credits panel when it is open, else the settings panel.
  void CloseSettings();
  [[nodiscard]] bool SettingsOpen() const;

  bool paused_ = false;
  // Focus losses seen so far: a loss counts even when the platform ran no frame while it
  // lasted (the browser while the page was hidden).
  long long focusLossesSeen_ = Application::focusLosses();
  GameState before_ = GameState::Start;
};

}  // namespace df::game
