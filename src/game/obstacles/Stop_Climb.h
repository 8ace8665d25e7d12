#pragma once
// Stop_Climb sits on a trigger volume at the end of a hang stretch. Every entry of the dude
// ends the hang: Player::hang false, the dude's body gravity back on, "hang_stop" set on the
// five controllers (it stays set for the rest of the attempt), and the bar the dude holds
// removed. It acts also when the dude did not hang: gravity on, "hang_stop" set, and a held
// bar, if any, removed. The volume stays in the scene.
//
// Lifetimes: the dude's Player is found at creation (looked up again if it was not there yet);
// the reference is weak.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace df {
class Collider;
}

namespace df::game {

class Player;

class Stop_Climb : public Component {
 public:
  void Awake() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  Ref<Player> player;
};

}  // namespace df::game
