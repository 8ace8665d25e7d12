#pragma once
// The levels panel, opened from the home panel: a tile for every regular level reached so far
// (LevelManager::ReachedCount), each with the level's number and its best result (the parts
// matched at its finish and the coins of its best attempt, LevelRecords). A tap on a tile
// replays that level at once (LevelManager::ReplayLevel); tiles past the levels reached are
// hidden. The tiles are scene data: each has a Button bound to Replay with its index and two
// Texts on children named "Label" and "Result". Close hides the panel.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace df {
class GameObject;
}  // namespace df

namespace df::game {

class LevelsPanel : public Component {
 public:
  std::vector<Ref<GameObject>> tiles;  // tile i shows regular level i

  void OnEnable() override;
  void Open();
  void Replay(int index);
  void Close();

  // Fills the tiles from the store.
  void Refresh();

  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }
};

}  // namespace df::game
