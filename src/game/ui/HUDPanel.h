#pragma once
// The panel shown during a level: coin balance, current and next level numbers, the progress
// bar and the tip that asks for the first touch.
//
// Each time it is enabled it listens to the coin ledger, raises LevelStart, fills its texts
// and sets the machine's "start_machin", which plays the machine's opening; the end of that
// opening arms the HUD (Player_pos) and shows the tip. From then on the first frame with the
// finger on the screen hides the tip, sets the state to Play and lets the steering take the
// finger's position as its reference. That happens once per scene load (hideTip). When
// disabled it stops listening to the ledger.
//
// Lifetimes: fields are weak handles set in the scene; LevelStart is static and its
// subscribers remove themselves when they go.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace df {
class GameObject;
class Text;
}  // namespace df

namespace df::game {

class HUDPanel : public Component {
 public:
  static inline Event<> LevelStart;

  Ref<Text> coinText;
  Ref<Text> currentLevelText;
  Ref<Text> nextLevelText;
  Ref<GameObject> tip;
  // On a bonus level `bonusLabel` is shown and `levelNumbers` hidden: a bonus level is not
  // the regular level its numbers would name.
  Ref<GameObject> bonusLabel;
  std::vector<Ref<GameObject>> levelNumbers;
  bool hideTip = false;    // set at the first touch: the run begins once
  bool Player_pos = false;  // armed by the machine's opening: the first touch may begin the run

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

  // Writes the coin balance into coinText; the HUD's handler of the ledger's event.
  void UpdateCoinText();
};

}  // namespace df::game
