/*
 * Copies the stored key count onto the slots and the ready note, and touches them only when the
 * count has changed.
 */
#include "game/rewards/KeySlots.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/store/Prefs.h"
#include "game/rewards/ChestRoomDoor.h"

namespace df::game {

void KeySlots::LateUpdate() {
  const int held = std::max(0, Prefs::GetInt("Key", 0));
  // A clamped count never equals the -1 from OnEnable, so enabling forces a redraw.
  if (held == shown_) return;
  shown_ = held;
  for (std::size_t i = 0; i < full.size(); ++i) {
    if (GameObject* slot = full[i].Get()) slot->SetActive(static_cast<int>(i) < held);
  }
  if (GameObject* note = ready.Get()) note->SetActive(held >= ChestRoomDoor::kKeysToOpen);
}

}  // namespace df::game
