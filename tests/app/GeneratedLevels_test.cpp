// Generated levels through the program, as a player and a designer meet them:
//   - --generate-level writes the same level file to stdout and to -o, run after run, and bad
//     arguments are refused with exit code 2;
//   - a sample of generated levels (regular ones at three difficulties, and bonus levels): the
//     autopilot wins each at 30, 60 and 144 frames a second without a saw's cut and the loader
//     says nothing about it, and a finger held still in the centre does not win it;
//   - under a steering error the easiest levels are won at the first attempt and the hardest
//     clearly less often;
//   - endless play: past the hand-made list the game plays generated levels, and a quit and a
//     restart bring back the same one; --daily plays a day's level and keeps its best.
// tools/generated_table.py checks hundreds of levels the same way and prints the table.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/LevelRunKit.h"

namespace {

using namespace df::app::test;

// Whether the run's first attempt was won: its first verdict wins before any game over.
bool FirstAttemptWon(const Result& r) {
  for (const auto& e : Events(r.out)) {
    if (e["ev"] == "verdict") return e["win"] == true;
    if (e["ev"] == "state" && e["state"] == "GameOver") return false;
  }
  return false;
}

class GeneratedLevelRun : public LevelFileRun {
 protected:
  // Writes the level of `seed` and `difficulty` ("--bonus" in `more` for a bonus level) and
  // returns its path.
  fs::path Generate(int seed, const std::string& difficulty, const std::string& more = "") const {
    const fs::path file = dir / ("gen_" + std::to_string(seed) + "_" + difficulty + (more.empty() ? "" : "_b") + ".json");
    const Result r = Run("--generate-level " + std::to_string(seed) + " --difficulty " + difficulty +
                             " " + more + " -o '" + file.string() + "'",
                         "gen" + std::to_string(seed));
    EXPECT_EQ(r.code, 0) << r.err;
    return file;
  }
};

TEST_F(GeneratedLevelRun, GenerateLevelWritesTheSameFileToStdoutAndToOutputEveryTime) {
  const Result a = Run("--generate-level 123 --difficulty 0.4", "a");
  ASSERT_EQ(a.code, 0) << a.err;
  EXPECT_EQ(Run("--generate-level 123 --difficulty 0.4", "b").out, a.out);
  const fs::path file = dir / "level.json";
  ASSERT_EQ(Run("--generate-level 123 --difficulty=0.4 -o '" + file.string() + "'", "c").code, 0);
  EXPECT_EQ(Slurp(file), a.out);
  EXPECT_NE(Run("--generate-level 124 --difficulty 0.4", "d").out, a.out);
  // The default difficulty is the middle of the range.
  EXPECT_EQ(Run("--generate-level 123", "e").out, Run("--generate-level 123 --difficulty 0.5", "f").out);
  const auto level = nlohmann::json::parse(a.out);
  EXPECT_EQ(level["name"], "Gen_123");
  EXPECT_TRUE(level["items"].is_array());
}

TEST_F(GeneratedLevelRun, BadGeneratorAndDailyArgumentsExitWithCode2) {
  for (const char* args : {"--generate-level -1", "--generate-level 4294967296", "--generate-level x",
                           "--generate-level 1 --difficulty 1.5", "--generate-level 1 --difficulty -0.1",
                           "--difficulty 0.5", "-o out.json", "--bonus", "--daily 2027-02-30",
                           "--daily 27-01-01", "--daily", "--daily 2027-01-04 --level levels/level_01.json",
                           "--generate-level 1 -o /nonexistent/folder/level.json"}) {
    SCOPED_TRACE(args);
    const Result r = Run(args, "bad");
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_FALSE(r.err.empty());
  }
}

struct Sampled {
  int seed;
  const char* difficulty;
  bool bonus;
};

// A cheap sample: the generator's shapes are checked on many more seeds by the game tests, and
// tools/generated_table.py plays hundreds.
const Sampled kSample[] = {{11, "0", false},   {12, "0", false},  {21, "0.5", false},
                           {22, "0.5", false}, {31, "1", false},  {32, "1", false},
                           {33, "1", false},   {41, "0.2", true}, {42, "0.2", true}};

TEST_F(GeneratedLevelRun, TheAutopilotWinsASampleOfLevelsAtEveryFrameRateAndAStillFingerDoesNot) {
  for (const Sampled& s : kSample) {
    const fs::path level = Generate(s.seed, s.difficulty, s.bonus ? "--bonus" : "");
    const std::string name = level.filename().string();
    SCOPED_TRACE(name);
    for (const auto& [fps, seed] : {std::pair{30, 1}, std::pair{60, 2}, std::pair{144, 3}}) {
      SCOPED_TRACE(std::to_string(fps) + " fps");
      const Result r = Play(level, "--autoplay --levels 1 --fps " + std::to_string(fps) +
                                       " --seed " + std::to_string(seed),
                            "auto");
      ASSERT_EQ(r.code, 0) << r.err;
      const Outcome o = ReadOutcome(r, name);
      EXPECT_TRUE(o.won);
      EXPECT_FALSE(o.cut);
      EXPECT_FALSE(o.over);
      EXPECT_TRUE(o.aboutFile.empty()) << o.aboutFile.front();
    }
    // A finger held still in the centre from the release on: the autopilot's tap on play and
    // its press that starts the run, and nothing after.
    const fs::path recording = dir / "rec.jsonl";
    ASSERT_EQ(Play(level, "--autoplay --seconds 9 --seed 1 --record '" + recording.string() + "'", "rec").code, 0);
    const std::vector<nlohmann::json> downs = Presses(recording);
    ASSERT_GE(downs.size(), 2u);
    const fs::path script = dir / "still.jsonl";
    WriteStillFinger(script, downs[0], downs[1]);
    const Result still = Play(level, "--seconds 80 --seed 1 --input '" + script.string() + "'", "still");
    ASSERT_EQ(still.code, 0) << still.err;
    const Outcome o = ReadOutcome(still, name);
    EXPECT_FALSE(o.won);
    EXPECT_TRUE(o.judged || o.over) << "the run came to an end";
  }
}

// Under a steering error of ±1 unit (one run per level, the seed drawing the errors, its first
// attempt counted): the easiest levels are won nearly always, the hardest clearly less often.
// The table over hundreds of levels is the tool's (README).
TEST_F(GeneratedLevelRun, UnderASteeringErrorTheEasiestLevelsAreWonAndTheHardestLessOften) {
  constexpr int kLevels = 16;
  const char* difficulties[] = {"0", "1"};
  std::vector<fs::path> files;
  for (const char* d : difficulties) {
    for (int i = 0; i < kLevels; ++i) files.push_back(Generate(500 + i, d));
  }
  std::vector<int> won(files.size(), 0);
  InParallel(files.size(), [&](std::size_t i) {
    const Result r = Play(files[i], "--autoplay --levels 1 --steer-error 1 --seed " +
                                        std::to_string(500 + i % kLevels),
                          "err" + std::to_string(i));
    won[i] = r.code == 0 && FirstAttemptWon(r) ? 1 : 0;
  });
  const int easy = std::accumulate(won.begin(), won.begin() + kLevels, 0);
  const int hard = std::accumulate(won.begin() + kLevels, won.end(), 0);
  SCOPED_TRACE("won at 0: " + std::to_string(easy) + ", at 1: " + std::to_string(hard) + " of " +
               std::to_string(kLevels));
  EXPECT_GE(easy, kLevels * 9 / 10);
  EXPECT_LE(hard, kLevels * 7 / 10);
  EXPECT_LE(hard + kLevels / 4, easy);
}

TEST_F(GeneratedLevelRun, PastTheHandMadeListTheGamePlaysGeneratedLevelsAndARestartBringsOneBack) {
  const std::string data = "--data-dir '" + (dir / "store").string() + "'";
  // The 13 listed levels and the 6 bonus levels between them, the first generated level and a
  // generated bonus level; the next is a generated regular level.
  const Result first = Run("--headless --autoplay --levels 21 --seconds 4000 --seed 4 --trace - " + data, "first");
  ASSERT_EQ(first.code, 0) << first.err;
  const Outcome a = ReadOutcome(first, "");
  ASSERT_FALSE(a.levels.empty());
  ASSERT_GE(a.levels.size(), 2u);
  const auto& regular = a.levels[a.levels.size() - 2];
  EXPECT_TRUE(regular.contains("seed") && regular["bonus"] == false) << regular.dump();
  EXPECT_TRUE(a.levels.back().contains("seed") && a.levels.back()["bonus"] == true) << a.levels.back().dump();
  const auto prefs = nlohmann::json::parse(Run("--dump-prefs " + data, "prefs").out);
  ASSERT_TRUE(prefs.contains("LevelSeed"));
  EXPECT_NE(prefs["LevelSeed"], regular["seed"]) << "a won level is followed by a new one";
  EXPECT_GT(prefs["LevelDifficulty"].get<int>(), regular["difficulty"].get<int>());
  // Quit at once, twice: the same level each time, the one the store names.
  for (const char* name : {"again", "once more"}) {
    SCOPED_TRACE(name);
    const Result r = Run("--headless --frames 5 --trace - " + data, "again");
    ASSERT_EQ(r.code, 0) << r.err;
    const Outcome o = ReadOutcome(r, "");
    ASSERT_EQ(o.levels.size(), 1u);
    EXPECT_EQ(o.levels[0]["seed"], prefs["LevelSeed"]);
    EXPECT_EQ(o.levels[0]["difficulty"], prefs["LevelDifficulty"]);
  }
}

TEST_F(GeneratedLevelRun, DailyPlaysTheDaysLevelAndKeepsItsBestWithoutMovingTheProgression) {
  const std::string data = "--data-dir '" + (dir / "store").string() + "'";
  const Result r = Run("--headless --autoplay --levels 1 --seed 2 --daily 2027-03-14 --trace - " + data, "daily");
  ASSERT_EQ(r.code, 0) << r.err;
  const Outcome o = ReadOutcome(r, "");
  ASSERT_FALSE(o.levels.empty());
  EXPECT_EQ(o.levels[0]["daily"], 20270314);
  EXPECT_TRUE(o.won);
  const auto prefs = nlohmann::json::parse(Run("--dump-prefs " + data, "prefs").out);
  EXPECT_EQ(prefs.value("DailyBestDay", 0), 20270314);
  EXPECT_GE(prefs.value("DailyBest", 0), 3);
  EXPECT_EQ(prefs.value("DailyStreak", 0), 1);
  EXPECT_EQ(prefs.value("DailyPlay", -1), 0);
  EXPECT_EQ(prefs.value("Level", 1), 1) << "the progression stays where it was";
  // The day's level is the same file as a run plays it.
  const Result again = Run("--headless --autoplay --levels 1 --seed 2 --daily 2027-03-14 --trace - --data-dir '" +
                               (dir / "other").string() + "'",
                           "again");
  std::vector<std::string> verdicts[2];
  for (int i = 0; i < 2; ++i) {
    for (const auto& e : Events(i == 0 ? r.out : again.out)) {
      if (e["ev"] == "gate" || e["ev"] == "verdict") verdicts[i].push_back(e.dump());
    }
  }
  EXPECT_EQ(verdicts[0], verdicts[1]);
  // A quit during a day's level brings it back, but --level plays the file it names.
  const std::string armed = "--data-dir '" + (dir / "armed").string() + "'";
  ASSERT_EQ(Run("--headless --frames 3 --daily 2027-03-15 " + armed, "arm").code, 0);
  const Outcome back = ReadOutcome(Run("--headless --frames 3 --trace - " + armed, "back"), "");
  ASSERT_EQ(back.levels.size(), 1u);
  EXPECT_EQ(back.levels[0].value("daily", 0), 20270315);
  const Outcome file = ReadOutcome(Run("--headless --frames 3 --trace - --level levels/level_02.json " + armed, "file"), "");
  ASSERT_EQ(file.levels.size(), 1u);
  EXPECT_FALSE(file.levels[0].contains("daily")) << file.levels[0].dump();
}

}  // namespace
