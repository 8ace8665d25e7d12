#pragma once
// The assembly machine's opening before each run. Its operations are the steps of the
// machine's opening animation, called by that animation's events (the HUD sets the
// machine's "start_machin" when it is shown): Head, Hand, Chen and Leg each reveal one display
// object and its copy; Starting_dude, the last step, hands the view from the start camera to
// the run camera and, 2 s later, releases the run: the HUD is armed (Player_pos) and its tip
// shown, then the level bar, coin bar, order frame and order skin are shown and
// GameManager::allow_move becomes true.
//
// Lifetimes: every field is a weak handle set in the scene; an unset one makes its step do
// nothing. The release runs as a sequence of this component and stops with its object.

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace df {
class GameObject;
}

namespace df::game {

class computer : public Component {
 public:
  // Seconds from the camera hand-over to the release of the run.
  static constexpr float kReleaseDelay = 2.0f;

  Ref<GameObject> head;
  Ref<GameObject> hand;
  Ref<GameObject> chen;  // the body display
  Ref<GameObject> leg;
  Ref<GameObject> head_clone;
  Ref<GameObject> hand_clone;
  Ref<GameObject> chen_clone;
  Ref<GameObject> leg_clone;

  void Head();
  void Hand();
  void Chen();
  void Leg();
  void Starting_dude();

  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }

 private:
  Task Starting();
};

}  // namespace df::game
