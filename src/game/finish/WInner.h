#pragma once
// The finish line at the end of every level. Its object carries a trigger volume; when the
// dude (tag "Player") enters it the run ends:
//   entry      state Completed (the path runner stops), the dude's gravity on, `target` set to
//              the body that entered, the run camera follows the dude with no look-at target,
//              "stand" false on the dude's five controllers (it keeps walking);
//   walk-in    each physics step `target` moves towards (move_target.x, own y, move_target.z)
//              at `speed`; within 0.1 horizontally it has arrived: `target` cleared,
//              "stand_crawl" (legless) or "zagwar" true, judging camera on, dolly speed 20, and
//              the indicator starts sliding in the same step;
//   indicator  `inder` moves towards `inder_pos` at `speed_01`; within 0.01 the verdict is given
//              in that step: `boxCollider_dude` on, the four categories judged, win or lose set,
//              "emo" true on GameManager::emotsi (the reaction animation takes it from there).
// Judging compares letters only, never part types: the order's Leg_Mat, Hand_Mat and Body_Mat
// with the dude's Leg_Mat, Hand_Mat and Body_Mat, and the order's Body_Mat (which names the
// ordered head) with the dude's Head_Mat. Each exact, case-sensitive match is one point and
// turns that category's icon Happy; three or more points win. An empty or unset letter never
// matches. The verdict writes a `verdict` {point, win} trace event.
//
// The finish never sets GameOver and never opens a panel; the reactions (Emoji_Dude) do.
// Units: world units, world units per second. Lifetimes: one per level template; every
// reference is a weak handle, and an unset one makes its step do nothing.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace df {
class BoxCollider;
class Transform;
}  // namespace df

namespace df::game {

class Player;

class WInner : public Component {
 public:
  // Horizontal distance below which the dude has reached the machine, and the distance below
  // which the indicator has reached its stop (world units).
  static constexpr float kArriveDistance = 0.1f;
  static constexpr float kIndicatorDistance = 0.01f;
  // Speed the judging camera's dolly cart takes once the dude has arrived (units per second).
  static constexpr float kDollySpeed = 20.0f;
  // Points needed to win, out of four categories.
  static constexpr float kWinPoints = 3.0f;

  // The letters of the four judged categories.
  struct Letters {
    std::string leg;
    std::string hand;
    std::string body;
    std::string head;
  };
  // Which categories match, in judging order (legs, hands, body, head). The order's head is
  // its body letter; an empty letter matches nothing.
  struct Judgement {
    bool leg = false;
    bool hand = false;
    bool body = false;
    bool head = false;
    [[nodiscard]] float Points() const noexcept {
      return static_cast<float>(leg) + static_cast<float>(hand) + static_cast<float>(body) +
             static_cast<float>(head);
    }
  };
  [[nodiscard]] static Judgement Judge(const Letters& order, const Letters& dude);

  bool ergelt = false;  // kept for the scene; no behaviour reads it
  Ref<Transform> target;  // the body being walked in; set on entry, cleared on arrival
  Ref<Transform> move_target;
  Ref<Transform> inder;
  Ref<Transform> inder_pos;
  bool inder_start = false;
  bool point_star = false;  // true once the verdict is given
  float speed = 0.0f;
  float speed_01 = 0.0f;
  float point = 0.0f;  // matching categories
  float too = 0.0f;    // kept for the scene; no behaviour reads it
  Ref<BoxCollider> boxCollider_dude;

  // Hides the HUD and shows the level-complete panel, both after 1 s.
  void Win_Dude();

  void Awake() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  void WalkIn();
  void Arrive();
  void SlideIndicator();
  void GiveVerdict();

  Ref<Player> player;
  float t = 0.0f;  // kept for the scene's layout; no behaviour reads it
};

}  // namespace df::game
