/*
 * Polls the hub's four status icons and rewrites the on-screen caption only when the number
 * revealed or the number matching has changed since the last pass.
 */
#include "game/finish/VerdictCount.h"

#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Localization.h"
#include "engine/ui/Text.h"
#include "game/finish/StatusCheck.h"
#include "game/finish/WInner.h"
#include "game/flow/GameManager.h"

namespace df::game {

std::string VerdictCount::Caption(int matched) {
  // Rounding to a whole number keeps decimals out of the caption: the 3.0 threshold prints as 3.
  return Localization::Format("{} of 4 \u2014 needed {}",
                              {std::to_string(matched), std::to_string(static_cast<int>(std::lround(WInner::kWinPoints)))});
}

void VerdictCount::LateUpdate() {
  const GameManager* gm = GameManager::Instance();
  if (!gm) return;
  int shown = 0, matched = 0;
  for (const Ref<StatusCheck>* icon : std::array{&gm->sda_head, &gm->sda_chen, &gm->sda_hand, &gm->sda_leg}) {
    const StatusCheck* s = icon->Get();
    if (!s || !s->shown()) continue;
    ++shown;
    if (s->status == StatusCheck::Status::Happy) ++matched;
  }
  // Both stored counts start at -1, so the first pass with a hub gets through even with nothing
  // revealed, and hides the bar.
  if (shown == shownBefore_ && matched == matchedBefore_) return;
  shownBefore_ = shown;
  matchedBefore_ = matched;
  if (GameObject* b = bar.Get()) b->SetActive(shown > 0);
  Text* t = text.Get();
  if (!t || shown == 0) return;
  t->text = Caption(matched);
  // Three revealed and all Happy still uses countingColor; with four revealed, 3 matches give
  // winColor and 2 give loseColor.
  t->color = shown < 4 ? countingColor : (matched >= WInner::kWinPoints ? winColor : loseColor);
}

}  // namespace df::game
