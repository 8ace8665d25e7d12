#pragma once
// The reaction steps after the finish line's verdict, called by the events of the reaction
// animation on GameManager::emotsi (this component sits on that animator's object):
//   Head, Chen, Hand, Leg   show the category's display object, then turn its icon to the
//                           picture of its status
//   End_Light               the closing step: on a win the dude's win objects are shown and
//                           Win_Dude runs (the state stays Completed); on a loss the animated
//                           dude gives way to a still figure dressed like it (the head it
//                           wears, its letters' textures), the state becomes
//                           GameOver, the HUD goes at once and the game-over panel comes 1.2 s
//                           later; with no verdict yet, nothing happens
//   Win_Dude                HUD hidden and level-complete panel shown, both after 1 s
//   None                    nothing (a spare event slot)
//
// Lifetimes: the display objects are weak handles set in the scene; the dude is found at
// creation. An unset one makes its step do nothing.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace df {
class GameObject;
}

namespace df::game {

class Player;

class Emoji_Dude : public Component {
 public:
  // Seconds before the level-complete panel, and before the game-over panel after a loss.
  static constexpr float kWinPanelDelay = 1.0f;
  static constexpr float kLosePanelDelay = 1.2f;

  Ref<GameObject> head;
  Ref<GameObject> chen;  // the body
  Ref<GameObject> hand;
  Ref<GameObject> leg;

  void Head();
  void Chen();
  void Hand();
  void Leg();
  void End_Light();
  void Win_Dude();
  void None() {}

  void Awake() override;
  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }

 private:
  void ShowLoseFigure(Player& dude);

  Ref<Player> player;
};

}  // namespace df::game
