/*
 * Shows one tile for each reached level and hides the others, filling the texts by child name.
 * Refresh runs when the panel is enabled and reads the level manager and the level records afresh,
 * so results are as current as the last showing. Open and Close change only the panel's own active
 * state and trace real changes, while Replay passes the tile's index on.
 */
#include "game/ui/LevelsPanel.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/ui/Localization.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/LevelRecords.h"

namespace df::game {
namespace {

LevelManager* Levels() {
  GameManager* gm = GameManager::Instance();
  return gm ? gm->levelManager.Get() : nullptr;
}

void Put(GameObject& tile, const char* child, const std::string& text) {
  // Looks at direct children only; each one with this name and a Text gets the string, and a tile
  // without such a child is left as it is.
  for (Transform* t : tile.transform().children()) {
    if (t->gameObject().name != child) continue;
    if (Text* label = t->gameObject().GetComponent<Text>()) label->text = text;
  }
}

}  // namespace

void LevelsPanel::OnEnable() { Refresh(); }

void LevelsPanel::Open() {
  // Already open: returning here keeps a second "active" event out of the trace.
  if (gameObject().activeSelf()) return;
  gameObject().SetActive(true);
  Trace::Emit("panel", {{"panel", "LevelsPanel"}, {"active", true}});
}

void LevelsPanel::Replay(int index) {
  if (LevelManager* levels = Levels()) levels->ReplayLevel(index);
}

void LevelsPanel::Close() {
  if (!gameObject().activeSelf()) return;
  gameObject().SetActive(false);
  Trace::Emit("panel", {{"panel", "LevelsPanel"}, {"active", false}});
}

void LevelsPanel::Refresh() {
  const LevelManager* levels = Levels();
  // Without a level manager the count is 0, which hides all the tiles.
  const int reached = levels ? levels->ReachedCount() : 0;
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    GameObject* tile = tiles[i].Get();
    if (!tile) continue;
    const int index = static_cast<int>(i);
    // Indices start at 0: with 3 levels reached, tiles 0 to 2 show and read "Level 1" to "Level
    // 3".
    tile->SetActive(index < reached);
    if (index >= reached) continue;
    Put(*tile, "Label", Localization::Format("Level {}", {std::to_string(index + 1)}));
    Put(*tile, "Result", LevelRecords::Finished(index)
                             ? Localization::Format("{}/4 parts\n{} coins", {std::to_string(LevelRecords::BestParts(index)),
                                                                                 std::to_string(LevelRecords::BestCoins(index))})
                             : std::string(Localization::Translate("To do")));
  }
}

}  // namespace df::game
