#pragma once
// The hub of the game scene: one instance lives on the object that carries the six flow
// managers (PanelManager, LevelManager, ScoreManager, CoinManager, TapticManager, FileManager).
// It keeps the current GameState and the scene references the subsystems share, and every
// other component reaches those through GameManager::Instance().
//
// At creation (Awake; the class runs before every other game class) it sets the target frame
// rate to 60, switches multi-touch off, finds its managers and, when the previous attempt was
// a won level, skips the home panel: the home panel is hidden and the HUD shown, both with a
// delay of 0 (so they change on the next frame). A second GameManager that finds a live one
// deactivates and destroys its own object, managers included.
//
// SetState(Replay) reloads the active scene at the end of the frame and is never stored; any
// other value is stored as it is, whatever the current state. Each call writes a `state`
// trace event; so does creation (state "Start").
//
// Lifetimes: the instance lives as long as its scene; a replay's reload discards it and the
// new scene's GameManager takes over at its creation. Every reference is a weak handle: one to
// an object that has gone reads as empty.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/flow/GameState.h"

namespace df {
class Animator;
class DollyCart;
class FollowCamera;
class GameObject;
class SplinePath;
}  // namespace df

namespace df::game {

class PanelManager;
class LevelManager;
class ScoreManager;
class CoinManager;
class TapticManager;
class FileManager;
// Classes of other subsystems, kept here only as handles (see GameRegistration notes in
// RegisterFlowComponents for when their fields become settable from scene files).
class Player;
class Movement;
class ControllerFollowFinger;
class LevelSlider;
class StatusCheck;

class GameManager : public Component {
 public:
  // Runs before every other game class in each phase, so the hub is ready in their Awake.
  static constexpr int kExecutionOrder = -1000;

  GameState gameState = GameState::Start;

  // Found on this object at creation.
  Ref<PanelManager> panelManager;
  Ref<LevelManager> levelManager;
  Ref<ScoreManager> scoreManager;
  Ref<CoinManager> coinManager;
  Ref<TapticManager> tapticManager;
  Ref<FileManager> fileManager;

  // Wired in the scene.
  Ref<Player> player;
  Ref<Movement> movement;
  Ref<ControllerFollowFinger> horder;
  // Set by the spawned level when it starts; the path runner takes it from here.
  Ref<SplinePath> path;
  Ref<FollowCamera> followCamera;    // the run camera
  Ref<FollowCamera> followCamera02;  // the judging camera
  Ref<FollowCamera> startCamera;     // the camera before the run
  Ref<DollyCart> dollyCart;
  Ref<GameObject> order_skin;
  Ref<GameObject> order_frame;
  Ref<LevelSlider> levelSlider;
  Ref<Animator> machin_dude;     // the assembly machine at the start ("start_machin")
  Ref<Animator> machin_dude_02;  // the second machine animation ("ehlel")
  Ref<GameObject> level_bar;
  Ref<GameObject> coint_bar;
  bool allow_move = false;  // the path runner moves the dude only while true
  Ref<StatusCheck> sda_head;
  Ref<StatusCheck> sda_chen;  // the body texture
  Ref<StatusCheck> sda_hand;
  Ref<StatusCheck> sda_leg;
  Ref<Animator> emotsi;  // the emotion display ("emo")
  bool win = false;
  bool lose = false;

  // The live GameManager, or nullptr when there is none (no game scene, or it was destroyed).
  [[nodiscard]] static GameManager* Instance() noexcept { return instance.Get(); }

  // True exactly when `state` is the current state.
  [[nodiscard]] bool CheckState(GameState state) const noexcept { return gameState == state; }
  // Replay reloads the scene (never stored); every other value is stored. No transition is
  // refused, and nothing else changes: callers switch panels and cameras themselves.
  void SetState(GameState state);

  void Awake() override;
  void OnDestroy() override;

 private:
  // Reloads the active scene by its name, at the end of this frame.
  void Replay();
  void FindManagers();

  static inline Ref<GameManager> instance;
};

}  // namespace df::game
