/*
 * Fixes a normal prize's amount once, for its label and the payout. SetSpreadTarget belongs before
 * Reveal, which starts the burst.
 */
#include "game/rewards/Prize.h"

#include <string>

#include "engine/core/Random.h"
#include "engine/ui/Text.h"
#include "game/rewards/SpreadCollectable.h"

namespace df::game {

void Prize::SetSpreadTarget(GameObject* target) {
  if (SpreadCollectable* s = spreadCollectable.Get()) s->targetObject = target;
}

void Prize::Reveal() {
  if (revealed_ || type != ChestUI::PrizeType::Normal) return;
  revealed_ = true;
  // The upper bound is exclusive: 10 and 501 draw 10 to 500.
  coin = Random::Range(minRange, maxRange);
  if (Text* t = coinText.Get()) t->text = std::to_string(coin);
  if (SpreadCollectable* s = spreadCollectable.Get()) s->Spawn();
}

}  // namespace df::game
