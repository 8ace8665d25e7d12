/*
 * Applies the stored settings as the scene comes up, switches to joystick steering if that was
 * chosen, and then drives the sound each frame. Awake does the settings and clears the cues first,
 * so Start works from a ready state when it reads the skin and control choices. UseJoystick leaves
 * joystickMode_ set only when the switch went through, and Update relies on that flag to keep the
 * pad's controller supplied with its stick.
 */
#include "game/flow/GameFeel.h"

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/SwipeDetector.h"
#include "engine/physics/Rigidbody.h"
#include "game/dude/Player.h"
#include "game/flow/Cues.h"
#include "game/flow/GameManager.h"
#include "game/flow/Settings.h"
#include "game/flow/SkinManager.h"
#include "engine/ui/DynamicJoystick.h"
#include "game/steering/ControllerFollowFinger.h"
#include "game/steering/ControllerJoystickSmooth.h"
#include "game/steering/JoystickLane.h"
#include "game/steering/Test_Jump.h"

namespace df::game {
namespace {

// Walks the key values from 0 up to kCount, so the Key enumerators have to stay contiguous from
// zero.
bool AnyKeyDown() {
  for (int k = 0; k < static_cast<int>(Key::kCount); ++k) {
    if (Input::KeyDown(static_cast<Key>(k))) return true;
  }
  return false;
}

}  // namespace

void GameFeel::Awake() {
  Settings::Apply();
  Cues::Reset();
}

// Choice 0 needs no change, and a choice at or past the end of the list is ignored: with 3 skins,
// a stored 3 leaves the first one on.
void GameFeel::Start() {
  // After SkinManager's own reset to the first skin at its creation.
  if (SkinManager* skins = SkinManager::Instance(); skins && Settings::skinChoice() != 0 &&
                                                     Settings::skinChoice() < static_cast<int>(skins->skins.size())) {
    skins->ChangeSkin(Settings::skinChoice());
  }
  if (Settings::controls() == Settings::Controls::Joystick) UseJoystick();
  if (devAidsOn_) AddDevAids();
}

void GameFeel::UseJoystick() {
  GameManager* gm = GameManager::Instance();
  JoystickLane* steer = lane.Get();
  // Tested before anything changes, so finger steering is not switched off with no joystick to
  // replace it.
  if (!gm || !steer || !joystick.Get() || !joystickPad.Get()) return;
  if (ControllerFollowFinger* finger = gm->horder.Get()) finger->SetEnabled(false);
  joystick->SetActive(true);
  joystickPad->SetActive(true);
  steer->SetEnabled(true);
  joystickMode_ = true;
}

void GameFeel::AddDevAids() {
  if (!devAids) return;
  GameObject* aids = Instantiate(devAids, Vec3(0.0f), math::kIdentity);
  // The swipe detector that feeds the logger.
  if (aids) aids->AddComponent<SwipeDetector>();
  GameManager* gm = GameManager::Instance();
  Player* dude = gm ? gm->player.Get() : nullptr;
  // Without a player the aids stay in the scene with their swipe detector; only the jump's
  // rigidbody is left unset.
  if (!aids || !dude) return;
  if (auto* jump = aids->GetComponentInChildren<Test_Jump>()) jump->rb = dude->GetComponent<Rigidbody>();
}

void GameFeel::Update() {
  // The pad's controller looks for the stick when the HUD shows, which may be before the stick
  // counts as shown itself: hand it over whenever it has none.
  if (joystickMode_) {
    GameObject* pad = joystickPad.Get();
    GameObject* stick = joystick.Get();
    auto* controller = pad ? pad->GetComponent<ControllerJoystickSmooth>() : nullptr;
    if (controller && stick && !controller->joystick) controller->joystick = stick->GetComponent<DynamicJoystick>();
  }
  if (Input::PointerDown() || AnyKeyDown()) Audio::OnUserGesture();
  const GameManager* gm = GameManager::Instance();
  // A pause keeps whichever loop was playing: the run's loop carries on only if it was already the
  // current music.
  const bool running = gm && (gm->CheckState(GameState::Play) || gm->CheckState(GameState::Completed) ||
                              (gm->CheckState(GameState::Pause) && Audio::music() == "music_run"));
  Audio::PlayMusic(running ? "music_run" : "music_menu");
  // Unscaled time keeps the ducking moving while game time is slowed or stopped.
  Audio::Update(Time::unscaledDeltaTime());
}

}  // namespace df::game
