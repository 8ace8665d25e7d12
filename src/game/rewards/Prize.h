#pragma once
// What a chest of the chest room hides, on the root of a prize template. A normal prize draws
// its coin amount in [minRange, maxRange) the first time it is shown, writes it in `coinText`
// and starts its flying-coin burst; a best prize keeps the amount and text of its template.
// The chest counts `coin` into the balance.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/rewards/ChestUI.h"

namespace df {
class GameObject;
class Text;
}  // namespace df

namespace df::game {

class SpreadCollectable;

class Prize : public Component {
 public:
  ChestUI::PrizeType type = ChestUI::PrizeType::Normal;
  Ref<SpreadCollectable> spreadCollectable;
  Ref<Text> coinText;
  int minRange = 0;  // 10 to 500 in the templates
  int maxRange = 0;  // one more than the largest amount
  int coin = 0;

  // The flying coins of this prize go to `target` (the room's coin counter).
  void SetSpreadTarget(GameObject* target);
  // Draws and shows a normal prize's amount and starts its burst, once; a best prize shows as
  // it is.
  void Reveal();

  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }

 private:
  bool revealed_ = false;
};

}  // namespace df::game
