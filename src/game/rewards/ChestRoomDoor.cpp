#include "game/rewards/ChestRoomDoor.h"

#include <algorithm>

#include "engine/store/Prefs.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/PanelManager.h"

namespace df::game {

void ChestRoomDoor::OnEnable() {
  // A replay from the levels panel earns no key.
  if (const GameManager* gm = GameManager::Instance()) {
    if (const LevelManager* levels = gm->levelManager.Get(); levels && levels->isReplay) return;
  }
  // A stored count below zero (a damaged store) counts as none.
  const int held = std::max(0, Prefs::GetInt("Key", 0));
  Prefs::SetInt("Key", std::min(held + 1, kKeysToOpen));
}

void ChestRoomDoor::Continue() {
  if (opened_) return;
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  PanelManager* panels = gm->panelManager.Get();
  // The chest panel is checked before any key is spent, so without one the keys are kept.
  if (Prefs::GetInt("Key", 0) >= kKeysToOpen && panels && panels->chestPanel.Get()) {
    opened_ = true;
    Prefs::SetInt("Key", 0);
    panels->ChangeState(Panels::LevelCompletePanel, false, 0);
    panels->ChangeState(Panels::ChestPanel, true, 0);
    return;
  }
  gm->SetState(GameState::Replay);
}

}  // namespace df::game
