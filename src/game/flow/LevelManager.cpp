#include "game/flow/LevelManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/store/Prefs.h"
#include "game/flow/GameManager.h"

namespace df::game {

namespace {
constexpr const char* kLevelKey = "Level";
constexpr const char* kLevelIndexKey = "LevelIndex";
constexpr const char* kSessionKey = "Session";
constexpr const char* kLevelUpKey = "LevelUp";
constexpr const char* kReplayKey = "ReplayLevel";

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
  CheckBonusLevel();
  const int index = FindLevelIndex();
  const Template& level = isBonusLevel ? bonusLevels[static_cast<std::size_t>(index)]
                                       : levels[static_cast<std::size_t>(index)];
  playedIndex = isBonusLevel ? -1 : index;
  Trace::Emit("level", {{"index", index}, {"bonus", isBonusLevel}});
  return Instantiate(level, Vec3{0, 0, 0}, math::kIdentity);
}

void LevelManager::CheckBonusLevel() {
  isBonusLevel = false;
  if (!hasBonusLevel) return;
  if (bonusLevelStep < 1) {
    Log::Error("LevelManager: bonusLevelStep is " + std::to_string(bonusLevelStep) +
               ", below 1; playing the regular level");
    return;
  }
  if (GetSession() % bonusLevelStep != 0) return;
  if (bonusLevels.empty()) {
    Log::Error("LevelManager: a bonus level is due but no bonus levels are listed; playing the "
               "regular level");
    return;
  }
  isBonusLevel = true;
}

int LevelManager::FindLevelIndex() const {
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
  const bool canDiffer = count - low >= 2 || played < low;
  if (!canDiffer) {
    // One index only, and it is the one just played: drawing again could never end.
    Log::Error("LevelManager: the random draw from index " + std::to_string(low) + " of " +
               std::to_string(count) + " cannot differ from the level just played; it repeats");
    return low;
  }
  int index = Random::Range(low, count);
  while (index == played) index = Random::Range(low, count);
  return index;
}

void LevelManager::SaveLevel() {
  if (isReplay) {
    LevelUp(true);
    return;
  }
  if (!isBonusLevel) {
    const int level = GetLevel() + 1;
    Prefs::SetInt(kLevelKey, level);
    Prefs::SetInt(kLevelIndexKey,
                  level > Count(levels) ? GenerateRandomIndex() : GetLevelIndex() + 1);
  }
  Prefs::SetInt(kSessionKey, GetSession() + 1);
  LevelUp(true);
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
