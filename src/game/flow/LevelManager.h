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
//     the list and its draw accepted as is;
//   - a generated level (or level of the day) that would not load plays the last listed level
//     (the progression's level) instead; a stored "DailyPlay" that is not a date is cleared.
// Each spawn writes a `level` {index, bonus} trace event (with `seed` and `difficulty` for a
// generated level, `daily` for the level of the day, `replay` for a replay).
//
// Endless play: with `generateLevels` on, once every regular level has been won the next
// regular level is generated (LevelGenerator) instead of drawn from the list. Its seed comes
// from the level number and its difficulty rises with it (kFirstGeneratedDifficulty, then
// kDifficultyPerLevel a level); every kLossesToEase losses in a row it eases by kEase. Both
// are stored ("LevelSeed", "LevelDifficulty" per mille; "LossStreak"), so a quit, a replay
// or a loss brings back the same level. Bonus levels keep their cadence; past the list they
// are generated too, from the session count. The level after a win is made while its
// panel shows, so the next load finds it ready.
//
// The level of the day: ArmDaily stores the day to play ("DailyPlay", yyyymmdd); the next
// spawn plays that day's level (DailyLevel) in place of the progression's, for one attempt.
// Every judged or lost attempt at it keeps the day's best part count ("DailyBest" for
// "DailyBestDay") and the days played in a row ("DailyStreak", "DailyLastDay").
//
// Replays (the levels panel): ReplayLevel asks for regular level `index` at the next load
// ("ReplayLevel" = index + 1 in the store, taken when the level is spawned, so a quit during
// it goes back to the player's own level). A replay spawns that level, pays its coins as any
// level does, and is no step of the progression: its win changes neither "Level",
// "LevelIndex" nor "Session" (so the bonus cadence stays), and it earns no key. Its trace
// event is `level` {index, bonus, replay: true}.

#include <cstdint>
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
  bool generateLevels = false;  // past the list: generated levels instead of random draws
  bool playDaily = true;  // an armed level of the day is played (off: the lists alone count)

  static constexpr int kFirstGeneratedDifficulty = 400;  // per mille
  static constexpr int kDifficultyPerLevel = 25;
  static constexpr int kLossesToEase = 3;
  static constexpr int kEase = 150;
  static constexpr int kBonusDifficulty = 200;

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

  // Whether this attempt plays a generated level, and which (set by SpawnLevel).
  [[nodiscard]] bool IsGeneratedLevel() const noexcept { return generated_; }
  [[nodiscard]] bool IsDailyLevel() const noexcept { return daily_ != 0; }
  // Records a lost attempt (the game-over panel): eases a generated level after a few losses
  // in a row, and counts a lost attempt at the level of the day.
  void RecordLoss();
  // Records a judged attempt's part count (the finish line), for the level of the day.
  void RecordResult(int points);
  // Plays the level of `day` (yyyymmdd) at the next spawn, and after a quit until that
  // attempt ends (a win or a loss disarms it).
  void ArmDaily(int day);
  // The best part count of `day`'s level (-1: not played that day), and the days played in a
  // row up to `today` (0 once a day was missed).
  [[nodiscard]] int DailyBest(int day) const;
  [[nodiscard]] int DailyStreak(int today) const;
  // The seed and difficulty of the generated regular level numbered `level`.
  [[nodiscard]] static std::uint32_t SeedForLevel(int level);
  [[nodiscard]] int DifficultyForLevel(int level) const;

 private:
  GameObject* SpawnGenerated(int seed, int difficulty, bool bonus);
  void RecordDaily(int points);
  bool generated_ = false;
  int daily_ = 0;       // the day played, or 0
  bool recorded_ = false;  // this attempt's daily result is in
};

}  // namespace df::game
