#pragma once
// Gives a freshly loaded game scene the player's set-up and keeps its sound in step with it:
// at creation it applies the stored settings (sound, music, vibration, reduced flashing), at
// start it wears the chosen skin and sets up the chosen controls (joystick mode shows the
// on-screen joystick and its pad and steers through JoystickLane instead of the finger), and
// with the developer aids on it adds the swipe logger and the test jump. Each frame, also
// while paused, it passes the player's presses to the sound (browsers open audio only after a
// gesture), picks the music loop (the run's loop while a run goes on, the menu loop otherwise)
// and advances the music's ducking.
// Lives on the GameManager's object.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/scene/Template.h"

namespace df {
class GameObject;
}  // namespace df

namespace df::game {

class ControllerFollowFinger;
class JoystickLane;

class GameFeel : public Component {
 public:
  Ref<GameObject> joystick;     // the HUD's on-screen joystick (inactive in the scene)
  Ref<GameObject> joystickPad;  // the pad its controller moves (inactive in the scene)
  Ref<JoystickLane> lane;       // on the steered dude (disabled in the scene)
  Template devAids;             // spawned when the developer aids are on

  // The program's --dev-aids switch.
  static void SetDevAids(bool on) noexcept { devAidsOn_ = on; }
  [[nodiscard]] static bool devAidsOn() noexcept { return devAidsOn_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  [[nodiscard]] bool RunsWhilePaused() const noexcept override { return true; }

 private:
  void UseJoystick();
  void AddDevAids();

  static inline bool devAidsOn_ = false;
  bool joystickMode_ = false;
};

}  // namespace df::game
