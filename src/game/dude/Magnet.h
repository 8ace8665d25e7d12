#pragma once
// A magnet along the path that pulls the dude's head, its hands, or both off as it runs past.
// When the dude enters the magnet's trigger volume and still has the part, the part it wears
// is taken: the last one a gate gave (Player::headsGiven, handsGiven). Its meshes are hidden, a
// loose copy of it is spawned where it sat, and the dude goes on without the part (`no_head` /
// `no_hand` set, its letter in Head_Mat / Hand_Mat cleared, so it counts for nothing at the
// finish) until a gate gives it a new one. A dude no gate gave the part loses its starting
// look the same way (the starting head D keeps its letter). Each frame the magnet then draws
// the copies straight to its pull point `Pos`: the head
// copy spins about one of its own axes (the first of x, y, z set) by `rotate_speed` degrees a
// frame as it flies. A magnet that takes both parts flies only the head copy; its hand copies
// stay where they were spawned. A copy closer than kArrived to `Pos` is let go and stays there.
//
// A magnet acts on every entry but takes a part only while the dude has it, so a second pass
// takes nothing unless a gate gave the part back. A new take replaces the copy in flight; the
// old one stays where it was.
//
// Units: world units and seconds; `speed` in world units per second, `rotate_speed` in
// degrees per frame (not scaled by the frame time). Copies are unparented, in world space, and
// left to the scene reload. The dude's Player is found at creation (again later if missing).

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/scene/Template.h"

namespace df {
class Collider;
class GameObject;
class Transform;
}  // namespace df

namespace df::game {

class Player;

class Magnet : public Component {
 public:
  // A copy this close to the pull point has arrived (world units).
  static constexpr float kArrived = 0.1f;

  bool head = false;  // takes the head (scene)
  bool hand = false;  // takes the hands (scene)
  Ref<Player> player;

  // Head copies (scene).
  Template head_a;
  Template head_b;
  Template head_c;
  Template head_d;
  Template none_head;
  // Hand copies, left and right per kind (scene).
  Template hand_thin_01;
  Template hand_thin_02;
  Template hand_fat_01;
  Template hand_fat_02;
  Template hand_muscle_01;
  Template hand_muscle_02;
  Template none_hand_01;
  Template none_hand_02;

  // Copies in flight (run time).
  Ref<GameObject> target_gg;
  Ref<GameObject> target_hand_01;
  Ref<GameObject> target_hand_02;

  Ref<Transform> Pos;         // the pull point (scene)
  float speed = 0.0f;         // flight speed of the copies (scene)
  float rotate_speed = 0.0f;  // spin of the head copy, degrees per frame (scene)
  bool x = false;             // spin axis, in the copy's own frame (scene)
  bool y = false;
  bool z = false;

  void Awake() override;
  void OnTriggerEnter(Collider& other) override;
  void Update() override;

 private:
  void TakeHead(Player& p);
  void TakeHands(Player& p);
  // Take the last part a gate gave; false when no gate gave one.
  bool TakeGivenHead(Player& p);
  bool TakeGivenHands(Player& p);
  [[nodiscard]] const Template& HeadCopy(std::string_view letter) const;
  // Moves a copy towards Pos; clears the reference once it has arrived.
  void Fly(Ref<GameObject>& copy, float step);
};

}  // namespace df::game
