#pragma once
// Chooses the level template of this attempt, spawns it when the manager starts, and advances
// the stored progression when a level is won.
//
// Regular levels are played in list order; once every one has been won the index is drawn at
// random from `randomIndex` up to the end of the list, never the same index twice in a row.
// With `hasBonusLevel` on, every attempt whose session count is a multiple of
// `bonusLevelStep` plays a random bonus template instead. Progression lives in the store under
// "Level" (from 1), "LevelIndex" (from 0), "Session" (from 1) and "LevelUp" (1: skip the home
// panel at the next load).
//
// Data that breaks the limits never hangs the game and never spawns from outside a list; each
// case logs one error and falls back:
//   - an empty regular list spawns nothing (even with bonus levels);
//   - a bonus step below 1, or bonus levels on with an empty bonus list, plays the regular level;
//   - a stored "LevelIndex" outside the regular list is clamped into it (the last level for
//     an index beyond the end), and the random draw after its win avoids the level played;
//   - a random range that cannot give an index other than the one just played (fewer than two
//     indexes from `randomIndex` to the end, or `randomIndex` outside the list) is clamped to
//     the list and its draw accepted as is.
// Each spawn writes a `level` {index, bonus} trace event.
//
// Replays (the levels panel): ReplayLevel asks for regular level `index` at the next load
// ("ReplayLevel" = index + 1 in the store, taken when the level is spawned, so a quit during
// it goes back to the player's own level). A replay spawns that level, pays its coins as any
// level does, and is no step of the progression: its win changes neither "Level",
// "LevelIndex" nor "Session" (so the bonus cadence stays), and it earns no key. Its trace
// event is `level` {index, bonus, replay: true}.

#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/Template.h"

namespace df::game {

class LevelManager : public Component {
 public:
  std::vector<Template> levels;       // regular levels, in play order
  std::vector<Template> bonusLevels;  // bonus levels, drawn at random
  int randomIndex = 0;                // lowest index the random draw may pick
  bool isBonusLevel = false;          // computed when the level is spawned
  bool isReplay = false;              // computed when the level is spawned
  int playedIndex = -1;               // the regular index spawned; -1 for a bonus level or none
  bool hasBonusLevel = false;
  int bonusLevelStep = 3;

  void Start() override;

  // Chooses and spawns this attempt's level at the world origin. Returns the spawned object
  // (nullptr when nothing was spawned); the manager keeps no reference to it.
  GameObject* SpawnLevel();
  // Records a won level: "Level" and "LevelIndex" advance after a regular level, "Session"
  // after every level, and "LevelUp" becomes 1.
  void SaveLevel();
  [[nodiscard]] int GetLevel() const;  // stored "Level", default 1
  void LevelUp(bool state);            // stores "LevelUp" as 1 or 0
  [[nodiscard]] bool IsLevelUp() const;  // stored "LevelUp" equals 1
  [[nodiscard]] bool IsBonusLevel() const noexcept { return isBonusLevel; }
  // The regular levels reached so far: the first `ReachedCount()` of the list.
  [[nodiscard]] int ReachedCount() const;
  // Reloads the scene into a replay of regular level `index` (reached ones only), skipping the
  // home panel. False, changing nothing, for an index not reached.
  bool ReplayLevel(int index);

  [[nodiscard]] int GetSession() const;     // stored "Session", default 1
  [[nodiscard]] int GetLevelIndex() const;  // stored "LevelIndex", default 0
  // Applies the bonus rule to `isBonusLevel` for the stored session count.
  void CheckBonusLevel();
  // For a bonus level a random bonus index, otherwise the stored index (kept inside the list).
  [[nodiscard]] int FindLevelIndex() const;
  // A random regular index from `randomIndex` that differs from the one just played (the
  // stored index, kept inside the list) when it can.
  [[nodiscard]] int GenerateRandomIndex() const;
};

}  // namespace df::game
