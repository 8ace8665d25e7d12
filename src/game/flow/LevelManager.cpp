#include "game/flow/LevelManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/scene/LoadError.h"
#include "engine/store/Prefs.h"
#include "game/flow/GameManager.h"
#include "game/flow/DailyLevel.h"
#include "game/flow/GeneratedLevels.h"

namespace df::game {

namespace {
constexpr const char* kLevelKey = "Level";
constexpr const char* kLevelIndexKey = "LevelIndex";
constexpr const char* kSessionKey = "Session";
constexpr const char* kLevelUpKey = "LevelUp";
constexpr const char* kReplayKey = "ReplayLevel";
constexpr const char* kSeedKey = "LevelSeed";
constexpr const char* kDifficultyKey = "LevelDifficulty";
constexpr const char* kLossStreakKey = "LossStreak";
constexpr const char* kDailyPlayKey = "DailyPlay";
constexpr const char* kDailyBestKey = "DailyBest";
constexpr const char* kDailyBestDayKey = "DailyBestDay";
constexpr const char* kDailyStreakKey = "DailyStreak";
constexpr const char* kDailyLastDayKey = "DailyLastDay";

// The request for a generated level as the store names it.
LevelRequest Request(int seed, int difficulty, bool bonus) {
  LevelRequest r;
  r.seed = static_cast<std::uint32_t>(seed);
  r.difficulty = difficulty;
  r.bonus = bonus;
  return r;
}

// The seed of the generated bonus level played at a session count.
int BonusSeed(int session) { return static_cast<int>(LevelManager::SeedForLevel(1000000 + session)); }

int Count(const std::vector<Template>& list) { return static_cast<int>(list.size()); }
}  // namespace

void LevelManager::Start() { SpawnLevel(); }

GameObject* LevelManager::SpawnLevel() {
  if (levels.empty()) {
    Log::Error("LevelManager: no regular levels are listed; no level is spawned");
    return nullptr;
  }
  if (Prefs::HasKey(kReplayKey)) {
    const int wanted = Prefs::GetInt(kReplayKey, 0) - 1;
    Prefs::DeleteKey(kReplayKey);
    if (wanted >= 0 && wanted < ReachedCount()) {
      isReplay = true;
      isBonusLevel = false;
      playedIndex = wanted;
      Trace::Emit("level", {{"index", wanted}, {"bonus", false}, {"replay", true}});
      return Instantiate(levels[static_cast<std::size_t>(wanted)], Vec3{0, 0, 0}, math::kIdentity);
    }
  }
  generated_ = false;
  daily_ = playDaily ? Prefs::GetInt(kDailyPlayKey, 0) : 0;
  recorded_ = false;
  if (daily_ != 0) {
    if (DailyLevel::DayNumber(daily_) < 0 || DailyLevel::ParseDate(DailyLevel::FormatDate(daily_)) != daily_) {
      Log::Error("LevelManager: stored DailyPlay " + std::to_string(daily_) + " is not a date; "
                 "playing the progression's level");
      Prefs::SetInt(kDailyPlayKey, 0);
      daily_ = 0;
    } else {
      try {
        const Template level = GeneratedLevels::Daily(daily_);
        isBonusLevel = false;
        playedIndex = -1;
        Trace::Emit("level", {{"index", GetLevelIndex()}, {"bonus", false}, {"daily", daily_}});
        return Instantiate(level, Vec3{0, 0, 0}, math::kIdentity);
      } catch (const LoadError& e) {
        Log::Error(std::string("LevelManager: the level of the day does not load (") + e.what() +
                   "); playing the progression's level");
        Prefs::SetInt(kDailyPlayKey, 0);
        daily_ = 0;
      }
    }
  }
  CheckBonusLevel();
  if (generateLevels && GetLevel() > Count(levels)) {
    if (isBonusLevel) return SpawnGenerated(BonusSeed(GetSession()), kBonusDifficulty, true);
    const int seed = Prefs::GetInt(kSeedKey, -1);
    if (seed == -1) {
      // A store from before generated levels, or one whose list was shortened.
      Prefs::SetInt(kSeedKey, static_cast<int>(SeedForLevel(GetLevel())));
      Prefs::SetInt(kDifficultyKey, DifficultyForLevel(GetLevel()));
    }
    const int difficulty = std::clamp(Prefs::GetInt(kDifficultyKey, DifficultyForLevel(GetLevel())), 0,
                                      LevelGenerator::kMaxDifficulty);
    return SpawnGenerated(Prefs::GetInt(kSeedKey, 0), difficulty, false);
  }
  const int index = FindLevelIndex();
  const Template& level = isBonusLevel ? bonusLevels[static_cast<std::size_t>(index)]
                                       : levels[static_cast<std::size_t>(index)];
  playedIndex = isBonusLevel ? -1 : index;
  Trace::Emit("level", {{"index", index}, {"bonus", isBonusLevel}});
  return Instantiate(level, Vec3{0, 0, 0}, math::kIdentity);
}

GameObject* LevelManager::SpawnGenerated(int seed, int difficulty, bool bonus) {
  generated_ = true;
  playedIndex = -1;
  Trace::Emit("level", {{"index", GetLevelIndex()},
                        {"bonus", bonus},
                        {"seed", static_cast<std::uint32_t>(seed)},
                        {"difficulty", difficulty}});
  Template level;
  try {
    level = GeneratedLevels::Get(Request(seed, difficulty, bonus));
  } catch (const LoadError& e) {
    // Never expected (the generator's levels are checked in bulk), but a run goes on: the last
    // listed level is played instead.
    Log::Error(std::string("LevelManager: the generated level does not load (") + e.what() +
               "); playing the last listed level");
    generated_ = false;
    level = levels.back();
  }
  return Instantiate(level, Vec3{0, 0, 0}, math::kIdentity);
}

std::uint32_t LevelManager::SeedForLevel(int level) {
  // A mix of the level number, the same for every player.
  LevelRandom mix(0x5EED0000ull + static_cast<std::uint64_t>(level));
  return static_cast<std::uint32_t>(mix.Next() & 0x7FFFFFFFu);
}

int LevelManager::DifficultyForLevel(int level) const {
  const int past = std::max(0, level - Count(levels) - 1);
  return std::min(LevelGenerator::kMaxDifficulty,
                  kFirstGeneratedDifficulty + kDifficultyPerLevel * std::min(past, 1000));
}

void LevelManager::ArmDaily(int day) { Prefs::SetInt(kDailyPlayKey, day); }

int LevelManager::DailyBest(int day) const {
  return Prefs::GetInt(kDailyBestDayKey, 0) == day ? Prefs::GetInt(kDailyBestKey, 0) : -1;
}

int LevelManager::DailyStreak(int today) const {
  const int last = Prefs::GetInt(kDailyLastDayKey, 0);
  if (last == 0) return 0;
  const int since = DailyLevel::DayNumber(today) - DailyLevel::DayNumber(last);
  return since == 0 || since == 1 ? Prefs::GetInt(kDailyStreakKey, 0) : 0;
}

void LevelManager::RecordResult(int points) {
  if (daily_ != 0) RecordDaily(points);
}

void LevelManager::RecordLoss() {
  if (daily_ != 0) {
    // A lost run counts as played (a judged one has its points in already); the replay goes
    // back to the progression's level, and DAILY plays the day again.
    RecordDaily(0);
    Prefs::SetInt(kDailyPlayKey, 0);
    return;
  }
  if (!generated_ || isBonusLevel) return;
  const int streak = Prefs::GetInt(kLossStreakKey, 0) + 1;
  Prefs::SetInt(kLossStreakKey, streak);
  if (streak % kLossesToEase == 0) {
    const int eased = std::max(0, Prefs::GetInt(kDifficultyKey, 0) - kEase);
    Prefs::SetInt(kDifficultyKey, eased);
    GeneratedLevels::Prepare(Request(Prefs::GetInt(kSeedKey, 0), eased, false));
  }
}

void LevelManager::RecordDaily(int points) {
  if (recorded_) return;
  recorded_ = true;
  if (Prefs::GetInt(kDailyBestDayKey, 0) != daily_) {
    Prefs::SetInt(kDailyBestDayKey, daily_);
    Prefs::SetInt(kDailyBestKey, points);
  } else if (points > Prefs::GetInt(kDailyBestKey, 0)) {
    Prefs::SetInt(kDailyBestKey, points);
  }
  const int last = Prefs::GetInt(kDailyLastDayKey, 0);
  if (last != daily_) {
    const bool next = last != 0 && DailyLevel::DayNumber(daily_) - DailyLevel::DayNumber(last) == 1;
    Prefs::SetInt(kDailyStreakKey, next ? Prefs::GetInt(kDailyStreakKey, 0) + 1 : 1);
    Prefs::SetInt(kDailyLastDayKey, daily_);
  }
}

void LevelManager::CheckBonusLevel() {
  isBonusLevel = false;
  if (!hasBonusLevel) return;
  // Also keeps a step of zero out of the remainder below.
  if (bonusLevelStep < 1) {
    Log::Error("LevelManager: bonusLevelStep is " + std::to_string(bonusLevelStep) +
               ", below 1; playing the regular level");
    return;
  }
  // Sessions count from 1, so a step of 5 makes sessions 5, 10 and 15 due for a bonus.
  if (GetSession() % bonusLevelStep != 0) return;
  if (bonusLevels.empty()) {
    Log::Error("LevelManager: a bonus level is due but no bonus levels are listed; playing the "
               "regular level");
    return;
  }
  isBonusLevel = true;
}

int LevelManager::FindLevelIndex() const {
  // Drawn afresh at each spawn, so replaying a bonus session can bring a different level. Count is
  // one past the last index, so Range must exclude its upper bound.
  if (isBonusLevel) return Random::Range(0, Count(bonusLevels));
  const int stored = GetLevelIndex();
  const int last = std::max(Count(levels) - 1, 0);
  if (stored < 0 || stored > last) {
    const int clamped = std::clamp(stored, 0, last);
    Log::Error("LevelManager: stored LevelIndex " + std::to_string(stored) + " is outside the " +
               std::to_string(Count(levels)) + " regular levels; playing index " +
               std::to_string(clamped));
    return clamped;
  }
  return stored;
}

int LevelManager::GenerateRandomIndex() const {
  const int count = Count(levels);
  if (count == 0) {
    Log::Error("LevelManager: no regular levels to draw a random index from");
    return 0;
  }
  // The level just played: the stored index as SpawnLevel kept it inside the list, so that a
  // shortened list does not hand the same template out twice in a row.
  const int played = std::clamp(GetLevelIndex(), 0, count - 1);
  int low = randomIndex;
  if (low < 0 || low >= count) {
    low = std::clamp(low, 0, count - 1);
    Log::Error("LevelManager: randomIndex " + std::to_string(randomIndex) +
               " is outside the regular levels; drawing from " + std::to_string(low));
  }
  // A list of one level (a single level played on its own) repeats it by design.
  if (count == 1) return 0;
  // With 5 levels and low 4, only index 4 can be drawn: that differs if level index 2 was just
  // played, but not if 4 was.
  const bool canDiffer = count - low >= 2 || played < low;
  if (!canDiffer) {
    // One index only, and it is the one just played: drawing again could never end.
    Log::Error("LevelManager: the random draw from index " + std::to_string(low) + " of " +
               std::to_string(count) + " cannot differ from the level just played; it repeats");
    return low;
  }
  // Redraws until the index changes; canDiffer has made sure that another one exists.
  int index = Random::Range(low, count);
  while (index == played) index = Random::Range(low, count);
  return index;
}

void LevelManager::SaveLevel() {
  if (isReplay) {
    LevelUp(true);
    return;
  }
  if (daily_ != 0) {
    // The level of the day leaves the progression as it was.
    Prefs::SetInt(kDailyPlayKey, 0);
    LevelUp(true);
    return;
  }
  if (!isBonusLevel) {
    const int level = GetLevel() + 1;
    Prefs::SetInt(kLevelKey, level);
    if (generateLevels && level > Count(levels)) {
      // The index stays at the last listed level; the level is made from the stored seed.
      Prefs::SetInt(kSeedKey, static_cast<int>(SeedForLevel(level)));
      Prefs::SetInt(kDifficultyKey, DifficultyForLevel(level));
      Prefs::SetInt(kLossStreakKey, 0);
    } else {
      Prefs::SetInt(kLevelIndexKey,
                    level > Count(levels) ? GenerateRandomIndex() : GetLevelIndex() + 1);
    }
  }
  Prefs::SetInt(kSessionKey, GetSession() + 1);
  LevelUp(true);
  // Made now, while the level-complete panel shows, so that the next load finds it ready.
  if (generateLevels && GetLevel() > Count(levels)) {
    const bool bonus = hasBonusLevel && bonusLevelStep >= 1 && GetSession() % bonusLevelStep == 0;
    GeneratedLevels::Prepare(bonus ? Request(BonusSeed(GetSession()), kBonusDifficulty, true)
                                   : Request(Prefs::GetInt(kSeedKey, 0),
                                             Prefs::GetInt(kDifficultyKey, 0), false));
  }
}

int LevelManager::ReachedCount() const { return std::clamp(GetLevel(), 0, Count(levels)); }

bool LevelManager::ReplayLevel(int index) {
  if (index < 0 || index >= ReachedCount()) return false;
  Prefs::SetInt(kReplayKey, index + 1);
  LevelUp(true);
  if (GameManager* gm = GameManager::Instance()) gm->SetState(GameState::Replay);
  return true;
}

int LevelManager::GetLevel() const { return Prefs::GetInt(kLevelKey, 1); }

void LevelManager::LevelUp(bool state) { Prefs::SetInt(kLevelUpKey, state ? 1 : 0); }

bool LevelManager::IsLevelUp() const { return Prefs::GetInt(kLevelUpKey, 0) == 1; }

int LevelManager::GetSession() const { return Prefs::GetInt(kSessionKey, 1); }

int LevelManager::GetLevelIndex() const { return Prefs::GetInt(kLevelIndexKey, 0); }

}  // namespace df::game
