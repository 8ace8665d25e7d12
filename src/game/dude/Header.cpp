/*
 * Fills a row of head slots in one pass at creation, drawing for each entry a code that is not yet
 * in `numbers`.
 */
#include "game/dude/Header.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/dude/RowDraw.h"
#include "game/dude/Slots.h"

namespace df::game {
namespace {

void SetActive(const Ref<GameObject>& go, bool active) {
  if (GameObject* g = go.Get()) g->SetActive(active);
}

}  // namespace

void Header::Awake() {
  for (std::size_t i = 0; i < slot.size(); ++i) {
    const int code = DrawFreeCode(numbers);
    if (code < 0) {
      Log::Error("Header on '" + gameObject().name + "': slot " + std::to_string(i) +
                 " has no head left to offer (a row holds three slots); hidden");
    } else {
      numbers.push_back(code);
    }
    Slots* s = slot[i].Get();
    // The code is already in `numbers` by now, so an unset slot still uses up a letter.
    if (!s) continue;
    // A code of -1 matches none of the three, which hides them all.
    SetActive(s->head_a, code == 0);
    SetActive(s->head_b, code == 1);
    SetActive(s->head_c, code == 2);
  }
}

}  // namespace df::game
