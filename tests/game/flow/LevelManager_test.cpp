// Level choice and stored progression: the eight-session table, the bonus rule, and data that
// breaks the list limits (each logs one error, never hangs and never spawns from outside a list).
#include "game/flow/LevelManager.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "engine/core/Random.h"
#include "game/flow/GeneratedLevels.h"
#include "game/flow/LevelGenerator.h"
#include "tests/game/LevelFilesKit.h"
#include "tests/game/flow/FlowTestKit.h"

namespace df::game::test {
namespace {

// Names run from prefix0 to prefix(n-1), so the name of a spawned level tells which list and which
// index it was taken from.
std::vector<Template> Templates(const std::string& prefix, int n) {
  std::vector<Template> out;
  for (int i = 0; i < n; ++i) out.push_back(NamedTemplate(prefix + std::to_string(i)));
  return out;
}

class LevelManagerTest : public FlowTest {
 protected:
  LevelManagerTest() {
    // A fixed seed makes the random draws the same on every run, so a failure can be repeated.
    Random::Seed(7);
    manager = world.CreateObject("levels")->AddComponent<LevelManager>();
  }
  // Spawns this attempt's level and returns its name ("" when nothing was spawned); the level
  // is removed again at once.
  std::string Spawn() {
    GameObject* level = manager->SpawnLevel();
    if (!level) return "";
    std::string name = level->name;
    world.DestroyImmediate(level);
    return name;
  }
  static int Stored(const char* key, int def) { return Prefs::GetInt(key, def); }

  // Owned by the "levels" object in the fixture's world, so it must not be deleted here.
  LevelManager* manager = nullptr;
};

// One row of the progression with 5 regular templates, bonus levels on, step 3, every attempt
// won. A played index of -1 means "bonus, random"; -2 means "the index drawn after the last
// regular level".
struct ProgressionRow {
  int session;
  int playedIndex;
  int levelAfter;
  int indexAfter;  // -1: random, in 0..3 and not the index just played
  int sessionAfter;
};

class Progression : public LevelManagerTest,
                    public ::testing::WithParamInterface<ProgressionRow> {};

// Replays the whole progression from an empty store, because a row's result depends on all the
// wins before it. Row 4, for example, plays sessions 1 to 4: levels 0 and 1, a bonus, then level
// 2.
TEST_P(Progression, SessionsFollowTheTable) {
  const ProgressionRow row = GetParam();
  manager->levels = Templates("level", 5);
  manager->bonusLevels = Templates("bonus", 2);
  manager->hasBonusLevel = true;
  // Play (and win) every session before this row's, then this row's.
  for (int session = 1; session <= row.session; ++session) {
    // Each win must move the session on by exactly one, or the rows after it would be checked
    // against the wrong session.
    ASSERT_EQ(Stored("Session", 1), session);
    // Read before SaveLevel, which overwrites it. It is both the index a -2 row must play and the
    // one the next draw must avoid.
    const int indexBefore = Stored("LevelIndex", 0);
    const std::string played = Spawn();
    manager->SaveLevel();
    // Earlier sessions only build up the stored state; their results are checked by their own
    // rows.
    if (session < row.session) continue;

    if (row.playedIndex == -1) {
      // Asked after the save, so the answer must describe the level just played and not the next
      // session. In row 2 the stored session is already 3, a bonus session, and the answer must
      // still be false.
      EXPECT_TRUE(manager->IsBonusLevel());
      EXPECT_EQ(played.rfind("bonus", 0), 0u) << played;
    } else {
      EXPECT_FALSE(manager->IsBonusLevel());
      const int expected = row.playedIndex == -2 ? indexBefore : row.playedIndex;
      EXPECT_EQ(played, "level" + std::to_string(expected));
    }
    EXPECT_EQ(Stored("Level", 1), row.levelAfter);
    EXPECT_EQ(Stored("Session", 1), row.sessionAfter);
    // Holds for bonus wins too, although those leave the level number and the index as they were.
    EXPECT_EQ(Stored("LevelUp", 0), 1);
    if (row.indexAfter >= 0) {
      EXPECT_EQ(Stored("LevelIndex", 0), row.indexAfter);
    } else {
      // The accepted range is 0 to 4 without the index just played. Row 7 has played 4, so 0 to 3
      // remain; row 8 can get 4 back, since it has played some other index.
      const int drawn = Stored("LevelIndex", 0);
      EXPECT_GE(drawn, 0);
      EXPECT_LT(drawn, 5);
      EXPECT_NE(drawn, indexBefore) << "never the same template twice in a row";
    }
  }
}

// Sessions 3 and 6 are multiples of the step and play a bonus. Row 5 raises the level to 5, equal
// to the count, so the index still steps from 3 to 4; row 7 raises it to 6, above the count, and
// the random draws begin.
INSTANTIATE_TEST_SUITE_P(LevelManager, Progression,
                         ::testing::Values(ProgressionRow{1, 0, 2, 1, 2},
                                           ProgressionRow{2, 1, 3, 2, 3},
                                           ProgressionRow{3, -1, 3, 2, 4},
                                           ProgressionRow{4, 2, 4, 3, 5},
                                           ProgressionRow{5, 3, 5, 4, 6},
                                           ProgressionRow{6, -1, 5, 4, 7},
                                           ProgressionRow{7, 4, 6, -1, 8},
                                           ProgressionRow{8, -2, 7, -1, 9}),
                         [](const auto& info) { return "Session" + std::to_string(info.param.session); });

// With nothing stored, the getters must give the defaults themselves: level 1, index 0 and session
// 1.
TEST_F(LevelManagerTest, EmptyStoreStartsAtTheFirstRegularLevel) {
  manager->levels = Templates("level", 3);
  manager->bonusLevels = Templates("bonus", 1);
  manager->hasBonusLevel = true;
  EXPECT_EQ(manager->GetLevel(), 1);
  EXPECT_EQ(manager->GetLevelIndex(), 0);
  EXPECT_EQ(manager->GetSession(), 1);
  EXPECT_FALSE(manager->IsLevelUp());
  EXPECT_EQ(Spawn(), "level0");
  EXPECT_FALSE(manager->IsBonusLevel());
}

TEST_F(LevelManagerTest, WithBonusLevelsOffNoSessionIsABonus) {
  manager->levels = Templates("level", 3);
  manager->bonusLevels = Templates("bonus", 1);
  // All three are multiples of the bonus step, so each would be a bonus session if hasBonusLevel
  // were set.
  for (int session : {3, 6, 9}) {
    Prefs::SetInt("Session", session);
    EXPECT_EQ(Spawn().rfind("level", 0), 0u);
    EXPECT_FALSE(manager->IsBonusLevel());
  }
}

// The session moves on only through SaveLevel, which a lost attempt does not reach. Twenty draws
// from four templates make it very unlikely that a working draw gives one name throughout.
TEST_F(LevelManagerTest, ALostBonusAttemptKeepsTheSessionSoTheReplayIsABonusAgain) {
  manager->levels = Templates("level", 3);
  manager->bonusLevels = Templates("bonus", 4);
  manager->hasBonusLevel = true;
  Prefs::SetInt("Session", 3);
  std::set<std::string> drawn;
  for (int attempt = 0; attempt < 20; ++attempt) {  // lost: nothing is saved
    drawn.insert(Spawn());
    EXPECT_TRUE(manager->IsBonusLevel());
  }
  EXPECT_GT(drawn.size(), 1u) << "each replay draws its bonus level anew";
  EXPECT_EQ(Stored("Session", 1), 3);
}

TEST_F(LevelManagerTest, WinningTheLastRegularLevelSwitchesToRandomIndexesTheOneBeforeDoesNot) {
  manager->levels = Templates("level", 3);
  // Random draws start at index 1, so level 0 is left out once the list has been played through.
  // With three levels that leaves 1 and 2, and since a draw may not repeat the last index, the two
  // must alternate.
  manager->randomIndex = 1;
  Prefs::SetInt("Level", 2);
  Prefs::SetInt("LevelIndex", 1);
  manager->SaveLevel();  // new Level 3 == count: still one step
  EXPECT_EQ(Stored("LevelIndex", 0), 2);
  for (int win = 0; win < 10; ++win) {
    const int before = Stored("LevelIndex", 0);
    manager->SaveLevel();  // new Level above the count: drawn from randomIndex
    const int drawn = Stored("LevelIndex", 0);
    EXPECT_GE(drawn, 1);
    EXPECT_LT(drawn, 3);
    EXPECT_NE(drawn, before);
  }
  // Level 3 after the first save plus ten more wins; the number keeps growing although the list
  // has three entries.
  EXPECT_EQ(manager->GetLevel(), 13);
}

TEST_F(LevelManagerTest, AfterAShortenedListTheRandomDrawAvoidsTheLevelActuallyPlayed) {
  // Stored from a longer list: index 4 is beyond the 3 templates, so index 2 is played.
  manager->levels = Templates("level", 3);
  // The stored values are put back on each pass because SaveLevel replaces them. Avoiding just the
  // stored 4 would let 2 be drawn again, so the draw has to exclude the index that was really
  // spawned.
  for (int win = 0; win < 20; ++win) {
    Prefs::SetInt("Level", 5);
    Prefs::SetInt("LevelIndex", 4);
    ASSERT_EQ(Spawn(), "level2");
    manager->SaveLevel();
    const int drawn = Stored("LevelIndex", 0);
    EXPECT_GE(drawn, 0);
    EXPECT_LT(drawn, 2) << "not the template just played";
  }
}

// The one case where a repeat is accepted in silence: from the first win the level number is above
// the count of 1, and index 0 is the sole choice.
TEST_F(LevelManagerTest, AOneLevelListRepeatsItsLevelAfterEveryWinWithoutAnError) {
  manager->levels = Templates("level", 1);
  const int errorsBefore = Log::ErrorCount();
  for (int win = 1; win <= 3; ++win) {
    ASSERT_EQ(Spawn(), "level0");
    manager->SaveLevel();
    EXPECT_EQ(Stored("Level", 0), win + 1);
    // The default of -1 shows that the index was really written, since a missing key would not
    // read as 0.
    EXPECT_EQ(Stored("LevelIndex", -1), 0);
  }
  EXPECT_EQ(Log::ErrorCount(), errorsBefore);
}

// Data outside the limits: one clear error each, a fall-back inside the lists.
struct LimitCase {
  const char* name;
  std::function<void(LevelManager&)> setUp;
  std::string spawned;  // expected spawned level; "" = nothing
  bool saveToo;         // also win the level (the random draw's limits)
  // Ignored unless saveToo is set.
  int indexAfterSave;
};

class Limits : public LevelManagerTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(Limits, LogOneErrorAndFallBackInsideTheLists) {
  manager->levels = Templates("level", 3);
  // Runs after the three regular levels are in place, so a case may clear or override them, and
  // before the error count is taken.
  GetParam().setUp(*manager);
  const int errorsBefore = Log::ErrorCount();
  EXPECT_EQ(Spawn(), GetParam().spawned);
  if (GetParam().saveToo) {
    manager->SaveLevel();
    EXPECT_EQ(Stored("LevelIndex", 0), GetParam().indexAfterSave);
  }
  // Counts the spawn and the save together, so a fault noticed in both steps must still be logged
  // once.
  EXPECT_EQ(Log::ErrorCount() - errorsBefore, 1);
}

INSTANTIATE_TEST_SUITE_P(
    LevelManager, Limits,
    ::testing::Values(
        LimitCase{"EmptyRegularList",
                  [](LevelManager& m) {
                    // A bonus is due and bonus templates exist, yet nothing may be spawned while
                    // the regular list is empty.
                    m.levels.clear();
                    m.bonusLevels = Templates("bonus", 2);
                    m.hasBonusLevel = true;
                    Prefs::SetInt("Session", 3);
                  },
                  "", false, 0},
        LimitCase{"StoredIndexBeyondAShortenedList",
                  [](LevelManager&) { Prefs::SetInt("LevelIndex", 4); }, "level2", false, 0},
        LimitCase{"NegativeStoredIndex", [](LevelManager&) { Prefs::SetInt("LevelIndex", -3); },
                  "level0", false, 0},
        LimitCase{"BonusStepZero",
                  [](LevelManager& m) {
                    m.bonusLevels = Templates("bonus", 2);
                    m.hasBonusLevel = true;
                    // A step of zero cannot be used as a divisor, so the session counts as a
                    // regular one and level 0 is played.
                    m.bonusLevelStep = 0;
                    Prefs::SetInt("Session", 3);
                  },
                  "level0", false, 0},
        LimitCase{"EmptyBonusListWhenABonusIsDue",
                  [](LevelManager& m) {
                    // The bonus list stays empty while session 3 asks for a bonus, so the regular
                    // level at the stored index is played instead.
                    m.hasBonusLevel = true;
                    Prefs::SetInt("Session", 3);
                  },
                  "level0", false, 0},
        LimitCase{"RandomRangeThatCannotDiffer",
                  [](LevelManager& m) {
                    // The draw may use indexes from 2 up to the count of 3, which leaves just 2,
                    // the level that was played. Unlike the one-level list, this is reported, and
                    // the index stays at 2.
                    m.randomIndex = 2;
                    Prefs::SetInt("Level", 3);
                    Prefs::SetInt("LevelIndex", 2);
                  },
                  "level2", true, 2},
        LimitCase{"RandomIndexBeyondTheList",
                  [](LevelManager& m) {
                    // The draw would start at 7, past the last index 2. The win still has to store
                    // an index inside the list, here 2.
                    m.randomIndex = 7;
                    Prefs::SetInt("Level", 3);
                    Prefs::SetInt("LevelIndex", 1);
                  },
                  "level1", true, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Endless play: past the list the levels are generated, each identified in the store by its
// seed and difficulty. Generated levels are real level files, so the game's classes and assets
// are there.
class EndlessTest : public LevelManagerTest {
 protected:
  EndlessTest() {
    UseLevelFiles();
    manager->levels = Templates("level", 2);
    manager->bonusLevels = Templates("bonus", 1);
    manager->generateLevels = true;
  }
  static std::string GenName(int seed) { return "Gen_" + std::to_string(static_cast<std::uint32_t>(seed)); }
  // Wins every attempt up to the first generated one.
  void WinTheList() {
    for (int i = 0; i < 2; ++i) {
      Spawn();
      manager->SaveLevel();
    }
  }
};

TEST_F(EndlessTest, PastTheListTheLevelIsGeneratedAndAQuitOrALossBringsItBack) {
  WinTheList();
  const int seed = Stored("LevelSeed", -1);
  EXPECT_EQ(static_cast<std::uint32_t>(seed), LevelManager::SeedForLevel(3));
  EXPECT_EQ(Stored("LevelDifficulty", -1), LevelManager::kFirstGeneratedDifficulty);
  EXPECT_EQ(Spawn(), GenName(seed));
  EXPECT_TRUE(manager->IsGeneratedLevel());
  // A loss, or a scene load after a quit: the same level.
  manager->RecordLoss();
  EXPECT_EQ(Spawn(), GenName(seed));
  // A win: the next level, a little harder, made at once so that the next load finds it ready.
  const int made = GeneratedLevels::MadeCount();
  manager->SaveLevel();
  EXPECT_EQ(GeneratedLevels::MadeCount(), made + 1);
  EXPECT_EQ(Stored("Level", 1), 4);
  EXPECT_EQ(static_cast<std::uint32_t>(Stored("LevelSeed", -1)), LevelManager::SeedForLevel(4));
  EXPECT_EQ(Stored("LevelDifficulty", -1),
            LevelManager::kFirstGeneratedDifficulty + LevelManager::kDifficultyPerLevel);
  EXPECT_EQ(Spawn(), GenName(Stored("LevelSeed", -1)));
  EXPECT_EQ(GeneratedLevels::MadeCount(), made + 1) << "the spawn found it made";
}

TEST_F(EndlessTest, ThreeLossesInARowEaseTheLevelAndAWinStartsTheCountAgain) {
  WinTheList();
  Spawn();
  const int start = Stored("LevelDifficulty", -1);
  for (int loss = 1; loss <= 6; ++loss) {
    manager->RecordLoss();
    const int eased = start - LevelManager::kEase * (loss / LevelManager::kLossesToEase);
    EXPECT_EQ(Stored("LevelDifficulty", -1), std::max(eased, 0)) << loss << " losses";
  }
  EXPECT_EQ(Stored("LossStreak", -1), 6);
  manager->SaveLevel();
  EXPECT_EQ(Stored("LossStreak", -1), 0);
}

TEST_F(EndlessTest, BonusLevelsKeepTheirCadenceAndAreGeneratedPastTheList) {
  manager->levels = Templates("level", 4);
  manager->hasBonusLevel = true;
  std::vector<std::string> played;
  for (int session = 1; session <= 7; ++session) {
    played.push_back(Spawn());
    manager->SaveLevel();
  }
  // Within the list the listed bonus level; past it (level 5 of 4) a generated one.
  const std::vector<std::string> listed = {"level0", "level1", "bonus0", "level2", "level3"};
  EXPECT_EQ(std::vector<std::string>(played.begin(), played.begin() + 5), listed);
  EXPECT_EQ(played[5].rfind("Bonus_Gen_", 0), 0u) << played[5];
  EXPECT_EQ(played[6], GenName(static_cast<int>(LevelManager::SeedForLevel(5))));
}

TEST_F(EndlessTest, WithGeneratedLevelsOffTheListIsDrawnAtRandomAsBefore) {
  manager->generateLevels = false;
  WinTheList();
  EXPECT_EQ(Spawn().rfind("level", 0), 0u);
  EXPECT_FALSE(manager->IsGeneratedLevel());
  EXPECT_EQ(Stored("LevelSeed", -1), -1);
}

TEST_F(EndlessTest, TheLevelOfTheDayKeepsTheDaysBestAndTheDaysInARowAndLeavesTheProgression) {
  manager->ArmDaily(20270104);
  EXPECT_EQ(Spawn(), "Daily_2027-01-04");
  EXPECT_TRUE(manager->IsDailyLevel());
  manager->RecordResult(2);
  manager->SaveLevel();  // a win (the level-complete panel records it)
  EXPECT_EQ(Stored("Level", 1), 1);
  EXPECT_EQ(Stored("Session", 1), 1);
  EXPECT_EQ(Stored("DailyPlay", -1), 0);
  EXPECT_EQ(manager->DailyBest(20270104), 2);
  EXPECT_EQ(Spawn(), "level0") << "back to the progression";

  struct Attempt {
    int day;
    int points;  // -1: lost before the finish
    int best;
    int streak;
  };
  const Attempt attempts[] = {{20270104, 4, 4, 1},   // the same day again: a better best
                              {20270104, 1, 4, 1},   // a worse one keeps it
                              {20270105, -1, 0, 2},  // the next day, lost: played, in a row
                              {20270107, 3, 3, 1}};  // a day missed: the count starts again
  for (const Attempt& a : attempts) {
    SCOPED_TRACE(a.day);
    manager->ArmDaily(a.day);
    Spawn();
    if (a.points >= 0) {
      manager->RecordResult(a.points);
      manager->SaveLevel();
    } else {
      manager->RecordLoss();
    }
    EXPECT_EQ(manager->DailyBest(a.day), a.best);
    EXPECT_EQ(manager->DailyStreak(a.day), a.streak);
    EXPECT_EQ(Stored("DailyPlay", -1), 0);
  }
  EXPECT_EQ(manager->DailyStreak(20270108), 1) << "until the next day";
  EXPECT_EQ(manager->DailyStreak(20270109), 0) << "a day missed";
  EXPECT_EQ(manager->DailyBest(20270108), -1);
}

}  // namespace
}  // namespace df::game::test
