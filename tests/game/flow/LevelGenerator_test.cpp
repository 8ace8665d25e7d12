// The level generator: the same request gives the same bytes; every level it makes loads
// through the level loader without a word, keeps the shapes a level must keep (a flat, empty
// start, gentle slopes, a path that never comes back near itself, nothing after the finish,
// every kind of row, what makes a still finger lose), gets harder with the difficulty, and a
// hundred levels in a row differ and use every template. The level of the day's dates.
#include "game/flow/LevelGenerator.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/SceneFile.h"
#include "game/flow/DailyLevel.h"
#include "game/flow/LevelManager.h"
#include "tests/game/LevelFilesKit.h"

namespace df::game::test {
namespace {

using json = nlohmann::json;

// Gives the bare file name of an item's template, so "templates/gates/leg_row.json" becomes
// "leg_row". The checks below compare these short names, so moving a template to another folder
// leaves them alone, while renaming its file does not.
std::string Kind(const json& item) {
  return std::filesystem::path(item["template"].get<std::string>()).stem().string();
}

// The size check must come first: for a shorter name such as "saw" the unsigned 3 - 4 would wrap
// round and substr would throw.
bool IsRow(const std::string& kind) { return kind.size() > 4 && kind.substr(kind.size() - 4) == "_row"; }

// Items in this set are left out of the start zone check and of the sequences compared for
// repeats. A new decorative template has to be added here, or it counts as part of the course.
bool IsScenery(const std::string& kind) {
  static const std::set<std::string> kScenery = {"tree", "pillar", "crate", "windmill",
                                                 "spinning_top", "slider", "fade_arch", "coin"};
  return kScenery.count(kind) != 0;
}

// Leaves the name unset, so the generator makes one from the seed, as "Gen_42" for seed 42.
LevelRequest Request(std::uint32_t seed, int difficulty, bool bonus = false) {
  LevelRequest r;
  r.seed = seed;
  r.difficulty = difficulty;
  r.bonus = bonus;
  return r;
}

// The requests the tests sample: regular levels at three difficulties and bonus levels.
std::vector<LevelRequest> Sample() {
  // 30 seeds at three difficulties give 90 regular levels, and the first 12 seeds add one bonus
  // level each: 102 requests in all.
  std::vector<LevelRequest> out;
  for (std::uint32_t seed = 1; seed <= 30; ++seed) {
    for (int d : {0, 500, 1000}) out.push_back(Request(seed * 7919u, d));
    if (seed <= 12) out.push_back(Request(seed * 104729u, 200, true));
  }
  return out;
}

// Needed only where a generated level goes through the real loader. The tests that just parse the
// JSON text use plain TEST and do without it.
class LevelGeneratorTest : public ::testing::Test {
 protected:
  LevelGeneratorTest() {
    UseLevelFiles();
    Log::SetStderrLevel(LogLevel::Error);
  }
  // The stderr level is global to the process, so it goes back to Info for the tests that run
  // after this one.
  ~LevelGeneratorTest() override { Log::SetStderrLevel(LogLevel::Info); }
};

TEST(LevelGeneratorText, TheSameRequestGivesTheSameBytesAndAnotherSeedAnotherLevel) {
  // Each comparison below changes one field of this request, so a field the generator ignored
  // would show up as equal text.
  const std::string a = LevelGenerator::Generate(Request(42, 600));
  EXPECT_EQ(a, LevelGenerator::Generate(Request(42, 600)));
  EXPECT_NE(a, LevelGenerator::Generate(Request(43, 600)));
  EXPECT_NE(a, LevelGenerator::Generate(Request(42, 700)));
  EXPECT_NE(a, LevelGenerator::Generate(Request(42, 600, true)));
  EXPECT_EQ(a.back(), '\n');
  // A plain level file, one entry to a line, as the designers' files are.
  EXPECT_EQ(a.rfind("{\n  \"name\": \"Gen_42\",\n  \"path\": {\"points\": [[0, 0, 0], [0, 0, 20]", 0), 0u);
  LevelRequest named = Request(42, 600);
  named.name = "Mine";
  EXPECT_NE(LevelGenerator::Generate(named).find("\"name\": \"Mine\""), std::string::npos);
}

TEST(LevelGeneratorText, NumbersAreWrittenInTenthsWithoutALibrary) {
  // The pair -5 and "-0.5" matters because -5 / 10 is 0 in integers, which drops the sign unless
  // it is written separately. Whole numbers carry no decimal part, so 10 gives "1" and not "1.0".
  const std::pair<int, const char*> cases[] = {{0, "0"},     {10, "1"},      {125, "12.5"},
                                               {-5, "-0.5"}, {-33, "-3.3"},  {2400, "240"},
                                               {7, "0.7"},   {-2000, "-200"}};
  for (const auto& [tenths, text] : cases) EXPECT_EQ(FormatTenths(tenths), text) << tenths;
  // Rounds to the nearest thousandth: 0.0004 is 0.4 per mille and gives 0, 0.0005 is 0.5 and gives
  // 1. Values outside 0 to 1 are clamped, and NaN, which fails every ordered comparison, must
  // still come out as 0.
  const std::pair<double, int> fractions[] = {{0.0, 0}, {0.5, 500}, {1.0, 1000}, {0.0004, 0},
                                              {0.0005, 1}, {-1.0, 0}, {7.0, 1000}, {NAN, 0}};
  for (const auto& [f, perMille] : fractions) {
    EXPECT_EQ(LevelGenerator::DifficultyPerMille(f), perMille) << f;
  }
}

TEST(LevelGeneratorText, ItsNumberGeneratorRepeatsItsSequenceAndKeepsToItsRange) {
  LevelRandom a(99), b(99), c(100);
  // One unequal draw in the thousand is enough. With only seven possible values, -3 to 3, two
  // unrelated sequences often agree by chance, so single draws can't be required to differ.
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    const int x = a.Range(-3, 4);
    EXPECT_EQ(x, b.Range(-3, 4));
    differs = differs || x != c.Range(-3, 4);
    EXPECT_GE(x, -3);
    // The upper bound is exclusive.
    EXPECT_LT(x, 4);
  }
  EXPECT_TRUE(differs);
  // An empty range returns its lower bound.
  EXPECT_EQ(a.Range(5, 5), 5);
}

TEST_F(LevelGeneratorTest, EveryLevelLoadsWithoutAWordFromTheLoader) {
  for (const LevelRequest& r : Sample()) {
    SCOPED_TRACE("seed " + std::to_string(r.seed) + ", difficulty " + std::to_string(r.difficulty));
    // The loader's warnings raise this count, so an unchanged count after the load means it had
    // nothing to say. The count runs on through the whole process, hence the difference and not a
    // fixed value.
    const int infos = Log::InfoCount();
    EXPECT_NO_THROW((void)ParseTemplateFile(LevelGenerator::Generate(r), "generated/case.json"));
    EXPECT_EQ(Log::InfoCount(), infos);
  }
}

TEST(LevelGeneratorShape, EveryLevelKeepsTheShapesALevelMustKeep) {
  for (const LevelRequest& r : Sample()) {
    SCOPED_TRACE("seed " + std::to_string(r.seed) + ", difficulty " + std::to_string(r.difficulty) +
                 (r.bonus ? ", bonus" : ""));
    const json level = json::parse(LevelGenerator::Generate(r));
    const auto& points = level["path"]["points"];
    // Slopes of at most 1 in 15, and a path that never comes back near itself: places more
    // than 45 along it stay 26 apart across.
    std::vector<std::array<double, 3>> samples;  // x, z, distance along the chords
    double along = 0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      const double dx = points[i + 1][0].get<double>() - points[i][0].get<double>();
      const double dy = points[i + 1][1].get<double>() - points[i][1].get<double>();
      const double dz = points[i + 1][2].get<double>() - points[i][2].get<double>();
      const double run = std::hypot(dx, dz);
      // Multiplied out so that a zero run needs no division. A run of 30 allows a rise or fall of
      // 2, and the small term absorbs floating-point error.
      EXPECT_LE(std::abs(dy) * 15, run + 1e-6) << "points " << i << " to " << i + 1;
      const double chord = std::hypot(run, dy);
      // A sample every 2 units across the ground. When run is 0 the loop body is skipped, so the
      // divisions by run are never reached.
      for (double t = 0; t < run; t += 2) {
        samples.push_back({points[i][0].get<double>() + dx * t / run,
                           points[i][2].get<double>() + dz * t / run, along + t});
      }
      along += chord;
    }
    for (std::size_t i = 0; i < samples.size(); ++i) {
      for (std::size_t j = i + 1; j < samples.size(); ++j) {
        // Samples are stored in path order, so the difference is never negative. Near neighbours
        // are close across as a matter of course and are skipped; the limits tested, 46 along and
        // 25 across, are one unit looser than those named above.
        if (samples[j][2] - samples[i][2] < 46) continue;
        // ASSERT ends the test at the first close pair, since one crossing would otherwise report
        // a long run of neighbouring samples.
        ASSERT_GE(std::hypot(samples[j][0] - samples[i][0], samples[j][1] - samples[i][1]), 25.0)
            << "at " << samples[i][2] << " and " << samples[j][2];
      }
    }
    // The start is straight and flat; the last stretch too.
    EXPECT_EQ(points[1], json::parse("[0, 0, 20]"));
    const auto& end = points[points.size() - 1];
    const auto& before = points[points.size() - 2];
    EXPECT_EQ(end[1], before[1]);
    // Within the hand-made levels' range of length (the ground runs to 1 before the end).
    const double length = level["strips"][0]["to"].get<double>() + 1;
    EXPECT_GE(length, 150);
    EXPECT_LE(length, 242);

    const auto& items = level["items"];
    double finish = -1;
    std::map<std::string, int> rows;
    // Each later row overwrites the earlier one, so after the loop these hold the last listed row
    // of each kind. The second loop compares against them, which is why the items are walked
    // twice.
    double lastLeg = -1, lastHead = -1, lastHand = -1;
    for (const auto& item : items) {
      const std::string kind = Kind(item);
      if (kind == "finish_place") finish = item["at"].get<double>();
      if (IsRow(kind)) ++rows[kind];
      if (kind == "leg_row") lastLeg = item["at"];
      if (kind == "head_row") lastHead = item["at"];
      if (kind == "hand_row") lastHand = item["at"];
    }
    // Also catches a level without a finish, where the value is still -1.
    ASSERT_GT(finish, 0);
    // Chords rounded down to a tenth each: never nearer the end than that.
    EXPECT_LE(finish, along - LevelGenerator::kFinishBeforeEnd + 0.05);
    EXPECT_GE(finish, along - LevelGenerator::kFinishBeforeEnd - 1);
    EXPECT_EQ(Kind(items.back()), "finish_place") << "nothing after the finish";
    // The map is keyed by kind, so its size counts the different kinds, while the sum below counts
    // the rows themselves: four kinds, with at most two rows repeated.
    EXPECT_EQ(rows.size(), 4u) << "a row of each kind";
    int rowCount = 0;
    for (const auto& [kind, n] : rows) rowCount += n;
    EXPECT_GE(rowCount, 4);
    EXPECT_LE(rowCount, 6);
    int centreSawsAfterLegs = 0, saws = 0;
    bool headMagnetLate = false, handMagnetLate = false;
    for (const auto& item : items) {
      const std::string kind = Kind(item);
      // An item without an offset stands on the centre line. The default is exactly 0.0, so the
      // comparison with 0 for the saws is reliable.
      const double at = item["at"], offset = item.value("offset", 0.0);
      if (!IsScenery(kind) && kind != "finish_place" && kind != "gravity_stop") {
        EXPECT_GE(at, LevelGenerator::kStartZone) << kind << " in the start zone";
      }
      // Coins and fade arches are exempt and may stand at any offset; the other scenery must keep
      // at least 5.8 from the centre line, on either side.
      if (IsScenery(kind) && kind != "coin" && kind != "fade_arch") {
        EXPECT_GE(std::abs(offset), 5.8) << kind << " at " << at << " beside the ground";
      }
      if (kind == "saw") {
        ++saws;
        if (at > lastLeg && offset == 0) ++centreSawsAfterLegs;
      }
      // Only a magnet after the last row of its own kind and within 1.3 of the centre line counts,
      // so one placed earlier or off to the side does not satisfy the bonus check.
      if (kind == "magnet_head" && at > lastHead && std::abs(offset) <= 1.3) headMagnetLate = true;
      if (kind == "magnet_hands" && at > lastHand && std::abs(offset) <= 1.3) handMagnetLate = true;
    }
    // Bonus levels have no saws, so the two magnets take over the part that centre-line saws play
    // in regular levels.
    if (r.bonus) {
      EXPECT_EQ(saws, 0);
      EXPECT_TRUE(headMagnetLate && handMagnetLate) << "magnets take a still finger's parts";
    } else {
      EXPECT_GE(centreSawsAfterLegs, 2) << "two saws on the centre line after the last leg row";
    }
  }
}

TEST(LevelGeneratorShape, AHarderLevelIsLongerWithMoreSawsAndFewerLanesOpen) {
  // Sums over the same 40 seeds at each difficulty, so the test compares the trend and lets a
  // single level go against it.
  struct Totals {
    double length = 0;
    int saws = 0, narrow = 0;
  };
  std::map<int, Totals> by;
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    for (int d : {0, 500, 1000}) {
      const json level = json::parse(LevelGenerator::Generate(Request(seed, d)));
      Totals& t = by[d];
      t.length += level["strips"][0]["to"].get<double>();
      // Keyed by the exact distance: saws that stand side by side share the same "at" and fall
      // under one key.
      std::map<double, int> sawsAt;
      for (const auto& item : level["items"]) {
        if (Kind(item) == "saw") {
          ++t.saws;
          ++sawsAt[item["at"].get<double>()];
        }
      }
      // A place counts once whether it holds two saws or more.
      for (const auto& [at, n] : sawsAt) t.narrow += n >= 2 ? 1 : 0;  // pairs and walls
    }
  }
  EXPECT_LT(by[0].length, by[500].length);
  EXPECT_LT(by[500].length, by[1000].length);
  EXPECT_LT(by[0].saws, by[500].saws);
  EXPECT_LT(by[500].saws, by[1000].saws);
  // The hardest levels must have more than twice as many such places as the easiest. The
  // comparison is strict, so it also fails if neither has any.
  EXPECT_LT(by[0].narrow * 2, by[1000].narrow);
}

// A hundred levels in a row of endless play: the level numbers' seeds, the difficulty rising,
// a bonus level every third.
TEST(LevelGeneratorShape, AHundredLevelsInARowDifferAndUseEveryTemplate) {
  std::set<std::vector<std::string>> sequences;
  std::set<std::string> used;
  for (int i = 0; i < 100; ++i) {
    // Levels 14 to 113, of which 33 are bonus levels. The difficulty climbs by 25 a level from 400
    // and stays at 1000 from i = 24 on.
    const bool bonus = i % 3 == 2;
    const int level = 14 + i;
    const json doc = json::parse(LevelGenerator::Generate(
        Request(LevelManager::SeedForLevel(level), std::min(1000, 400 + 25 * i), bonus)));
    std::vector<std::string> sequence;
    for (const auto& item : doc["items"]) {
      const std::string kind = Kind(item);
      used.insert(item["template"]);
      if (!IsScenery(kind)) {
        // Distances and scenery are left out on purpose of the comparison, so two levels that
        // differ only in spacing or decoration count as repeats.
        sequence.push_back(kind + "@" + std::to_string(item.value("offset", 0.0)));
      }
    }
    for (const auto& strip : doc["strips"]) used.insert(strip["template"]);
    EXPECT_TRUE(sequences.insert(sequence).second) << "level " << level << " repeats another";
  }
  // Reads the folders on disk, so a template file added to either one fails here until the
  // generator places it in one of these hundred levels.
  for (const char* folder : {"templates/level", "templates/gates"}) {
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(DF_ASSETS_DIR) / folder)) {
      const std::string name = std::string(folder) + "/" + entry.path().filename().string();
      if (name.find("burst_") != std::string::npos) continue;  // a gate's own effect
      EXPECT_TRUE(used.count(name)) << name << " is never used";
    }
  }
}

TEST(DailyLevelDates, DatesParseOnlyWhenTheyAreRealDays) {
  // 0 means "not a date". 2000 is a leap year because 400 divides it, 2100 is not; 1999-12-31 is a
  // real day but is refused as well.
  const std::pair<const char*, int> cases[] = {
      {"2027-01-04", 20270104}, {"2028-02-29", 20280229}, {"2000-02-29", 20000229},
      {"2027-02-29", 0},        {"2100-02-29", 0},        {"2027-13-01", 0},
      {"2027-04-31", 0},        {"2027-1-04", 0},         {"2027/01/04", 0},
      {"1999-12-31", 0},        {"20270104", 0},          {"", 0},
      {"2027-01-0x", 0}};
  for (const auto& [text, day] : cases) EXPECT_EQ(DailyLevel::ParseDate(text), day) << text;
  EXPECT_EQ(DailyLevel::FormatDate(20270104), "2027-01-04");
  // Read once and kept, so that midnight passing between the two uses can't make them disagree.
  const int today = DailyLevel::Today();
  EXPECT_EQ(DailyLevel::ParseDate(DailyLevel::FormatDate(today)), today);
}

TEST(DailyLevelDates, DaysCountAcrossMonthsAndYearsAndTheWeekSetsTheDifficulty) {
  EXPECT_EQ(DailyLevel::DayNumber(19700101), 0);
  // Two days apart, because 29 February 2000 lies between them.
  EXPECT_EQ(DailyLevel::DayNumber(20000301) - DailyLevel::DayNumber(20000228), 2);
  EXPECT_EQ(DailyLevel::DayNumber(20270101) - DailyLevel::DayNumber(20261231), 1);
  // 57 years of 365 days are 20805, the 14 leap days from 1972 to 2024 make 20819, and 4 January
  // is 3 days into the year: 20822.
  EXPECT_EQ(DailyLevel::DayNumber(20270104), 20822);
  EXPECT_EQ(DailyLevel::Difficulty(20270104), 250);  // a Monday
  EXPECT_EQ(DailyLevel::Difficulty(20270110), 850);  // the Sunday after
  EXPECT_NE(DailyLevel::Seed(20270104), DailyLevel::Seed(20270105));
  EXPECT_EQ(DailyLevel::Generate(20270104), DailyLevel::Generate(20270104));
  EXPECT_NE(DailyLevel::Generate(20270104).find("\"name\": \"Daily_2027-01-04\""), std::string::npos);
}

}  // namespace
}  // namespace df::game::test
