// Whole runs of the game through the program: level files given on the command line, the
// autopilot playing from the home panel, and scripted input.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "AppRun.h"

namespace {

using namespace df::app::test;

class RunTest : public AppRun {
 protected:
  // Runs the program with `args`, its store in `dir`/data.
  Result Run(const std::string& args) const { return RunApp(args + " " + DataDir()); }
};

std::vector<nlohmann::json> OfKind(const std::vector<nlohmann::json>& events, const char* ev) {
  std::vector<nlohmann::json> out;
  for (const auto& e : events) {
    if (e["ev"] == ev) out.push_back(e);
  }
  return out;
}

TEST_F(RunTest, TheAutopilotPlaysTheFirstLevelFromTheHomePanelPastItsHazardsTheSameWayTwice) {
  // Long enough to reach the finish (about 35 s), short of the judging's end and the replay.
  // level_01 holds a hazard of every kind; it is played as the first level of the list.
  const std::string args =
      "--headless --autoplay --seconds 38 --seed 1 --trace - --level levels/level_01.json";
  const Result a = Run(args);
  ASSERT_EQ(a.code, 0) << a.err;
  const auto events = Events(a.out);

  const auto levels = OfKind(events, "level");
  ASSERT_FALSE(levels.empty());
  EXPECT_EQ(levels.front()["index"], 0);
  EXPECT_EQ(levels.front()["bonus"], false);
  bool homeLeft = false;
  for (const auto& p : OfKind(events, "panel")) {
    homeLeft = homeLeft || (p["panel"] == "HomePanel" && p["active"] == false);
  }
  EXPECT_TRUE(homeLeft) << "the play button was pressed";
  bool play = false;
  for (const auto& s : OfKind(events, "state")) {
    play = play || s["state"] == "Play";
    EXPECT_NE(s["state"], "GameOver");
  }
  EXPECT_TRUE(play);

  // The first level's volumes in path order, the last of them just before its finish place;
  // every saw is passed by (none cuts).
  std::vector<std::string> met;
  for (const auto& h : OfKind(events, "hazard")) {
    EXPECT_NE(h["tag"], "Saw") << h.dump();
    met.push_back(h["tag"]);
  }
  // The fade arch fades as the dude runs under it; the hang bar is taken before the hang
  // starts; the head magnet is passed by.
  EXPECT_EQ(met, (std::vector<std::string>{"Box_Hide", "Jump", "Gravity_Start", "Gravity_Stop",
                                           "Climb", "Hang_Start", "Sens", "Gravity_Stop"}));

  fs::remove_all(dir / "data");
  const Result b = Run(args);
  EXPECT_EQ(a.out, b.out);
}

// Each level draws its order before any gate is passed, and the autopilot takes, in every row,
// the gate that fits it: the letter, and for hands and legs the build too.
TEST_F(RunTest, EachLevelsOrderComesFirstAndTheAutopilotTakesTheFittingGatesTheSameWayTwice) {
  const std::string args = "--headless --autoplay --seconds 90 --seed 1 --trace -";
  const Result a = Run(args);
  ASSERT_EQ(a.code, 0) << a.err;
  const auto events = Events(a.out);

  nlohmann::json order;
  int orders = 0, gates = 0;
  for (const auto& e : events) {
    if (e["ev"] == "order") {
      order = e;
      ++orders;
    } else if (e["ev"] == "gate") {
      ASSERT_FALSE(order.is_null()) << "a gate before any order: " << e.dump();
      ++gates;
      EXPECT_EQ(e["letter"], order["letter"]) << e.dump();
      EXPECT_EQ(e["match"], true) << e.dump();
      if (e["part"] == "hand" || e["part"] == "leg") {
        EXPECT_EQ(e["type"], order["type"]) << e.dump();
      }
    }
  }
  EXPECT_GE(orders, 2) << "two levels in 90 s";
  EXPECT_GE(gates, 8);
  const auto verdicts = OfKind(events, "verdict");
  ASSERT_FALSE(verdicts.empty());
  EXPECT_EQ(verdicts.front()["win"], true);

  fs::remove_all(dir / "data");
  const Result b = Run(args);
  EXPECT_EQ(a.out, b.out);
}

TEST_F(RunTest, AStillFingerIsCutByTheFirstSawAndKilledByTheSecondGameOverPanelASecondLater) {
  // Where the play button is: the autopilot's first tap, from a recording of its run.
  const fs::path recording = dir / "taps.jsonl";
  ASSERT_EQ(Run("--headless --autoplay --seconds 3 --seed 1 --record '" + recording.string() + "'")
                .code,
            0);
  nlohmann::json tap;
  {
    std::istringstream lines(Slurp(recording));
    std::string line;
    while (std::getline(lines, line) && !tap.is_array()) {
      const auto j = nlohmann::json::parse(line);
      if (j.contains("down")) tap = j["down"];
    }
  }
  ASSERT_TRUE(tap.is_array()) << "the autopilot tapped nothing";
  fs::remove_all(dir / "data");
  // Tap play, then press now and then (a press before the run is released is not taken) and
  // keep the last one down without moving.
  const fs::path script = dir / "still.jsonl";
  {
    std::ofstream out(script);
    out << nlohmann::json({{"t", 1.0}, {"down", tap}}).dump() << "\n"
        << nlohmann::json({{"t", 1.05}, {"up", tap}}).dump() << "\n";
    for (double t = 5.0; t < 9.0; t += 1.0) {
      out << nlohmann::json({{"t", t}, {"down", {270, 300}}}).dump() << "\n"
          << nlohmann::json({{"t", t + 0.05}, {"up", {270, 300}}}).dump() << "\n";
    }
    out << nlohmann::json({{"t", 9.0}, {"down", {270, 300}}}).dump() << "\n";
  }
  const Result r =
      Run("--headless --seconds 40 --seed 1 --trace - --input '" + script.string() + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  const auto events = Events(r.out);
  const auto hazards = OfKind(events, "hazard");
  ASSERT_EQ(hazards.size(), 2u) << r.out;
  EXPECT_EQ(hazards[0]["tag"], "Saw");
  EXPECT_EQ(hazards[0]["effect"], "cut");
  EXPECT_EQ(hazards[1]["tag"], "Saw");
  EXPECT_EQ(hazards[1]["effect"], "death");
  const double death = hazards[1]["t"];

  double overAt = -1, hudOffAt = -1;
  for (const auto& p : OfKind(events, "panel")) {
    if (p["panel"] == "GameOverPanel" && p["active"] == true) overAt = p["t"];
    if (p["panel"] == "HUDPanel" && p["active"] == false) hudOffAt = p["t"];
  }
  // The HUD goes at once (the next frame), the game-over panel a second later.
  EXPECT_NEAR(hudOffAt - death, 0.0, 0.05);
  EXPECT_NEAR(overAt - death, 1.0, 0.05);
  bool gameOver = false;
  for (const auto& s : OfKind(events, "state")) gameOver = gameOver || s["state"] == "GameOver";
  EXPECT_TRUE(gameOver);
}

TEST_F(RunTest, ALevelGivenByFileOrAssetPathIsTheOnePlayed) {
  for (const std::string& level :
       {Fixture("levels/plain.json"), std::string("levels/level_03.json")}) {
    SCOPED_TRACE(level);
    fs::remove_all(dir / "data");
    const Result r = Run("--headless --autoplay --seconds 20 --seed 1 --trace - --level '" +
                         level + "'");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto events = Events(r.out);
    std::vector<std::string> met;
    for (const auto& h : OfKind(events, "hazard")) met.push_back(h["tag"]);
    // The plain level has no hazards; the third level starts with its heavy-gravity stretch.
    if (level.find("plain") != std::string::npos) {
      EXPECT_TRUE(met.empty());
    } else {
      ASSERT_FALSE(met.empty());
      EXPECT_EQ(met.front(), "Gravity_Start");
    }
  }
}

TEST_F(RunTest, LevelsThatAreNeverFinishedEndTheRunAsAFailureAfterTheTimeAllowed) {
  // Two rows of saws right across the path: the first cuts the legs, the second kills.
  const Result r = Run("--headless --autoplay --levels 1 --level '" +
                       Fixture("levels/saw_wall.json") + "'");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("--levels 1"), std::string::npos) << r.err;
}

TEST_F(RunTest, ADudeFallingIntoAGapEndsTheAttemptWithTheGameOverPanel) {
  // A saw across the path takes the legs, so the jump pad before the gap does nothing.
  const Result r = Run("--headless --autoplay --seconds 25 --trace - --level '" +
                       Fixture("levels/legless_gap.json") + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  std::vector<std::string> seen;
  for (const auto& e : Events(r.out)) {
    if (e["ev"] == "hazard") seen.push_back(e["tag"].get<std::string>() + " " + e["effect"].get<std::string>());
    if (e["ev"] == "state" && e["state"] == "GameOver") seen.push_back("GameOver");
    if (e["ev"] == "panel" && e["panel"] == "GameOverPanel" && e["active"] == true) {
      seen.push_back("GameOverPanel");
      break;
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Saw cut", "Fall death", "GameOver", "GameOverPanel"}));
}

// A fade arch stands where the dude runs under it, not in the flight after a jump pad, so each
// one fades as the autopilot plays the level through.
TEST_F(RunTest, EveryFadeArchOfEveryLevelFadesForTheDudeThatPasses) {
  for (const auto& entry : fs::directory_iterator(fs::path(DF_ASSETS_DIR) / "levels")) {
    const std::string level = "levels/" + entry.path().filename().string();
    SCOPED_TRACE(level);
    const std::string text = Slurp(entry.path());
    int arches = 0;
    for (std::size_t at = text.find("fade_arch.json"); at != std::string::npos;
         at = text.find("fade_arch.json", at + 1)) {
      ++arches;
    }
    if (arches == 0) continue;
    fs::remove_all(dir / "data");
    const Result r = Run("--headless --autoplay --levels 1 --trace - --level " + level);
    ASSERT_EQ(r.code, 0) << r.err;
    int faded = 0;
    for (const auto& e : Events(r.out)) faded += e["ev"] == "hazard" && e["tag"] == "Box_Hide";
    EXPECT_EQ(faded, arches);
  }
}

struct BadLevel {
  const char* name;
  const char* file;
  const char* where;  // "entry: field" as the message names it
};
class RunBadLevel : public RunTest, public ::testing::WithParamInterface<BadLevel> {};

TEST_P(RunBadLevel, ExitsWithTwoNamingTheFileAndTheField) {
  const BadLevel& c = GetParam();
  const std::string file = Fixture(std::string("levels/") + c.file);
  const Result r = Run("--headless --seconds 1 --level '" + file + "'");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(c.where), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("root:"), std::string::npos) << "quotes a file it was never to read";
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunBadLevel,
    ::testing::Values(BadLevel{"NegativeDistance", "negative_distance.json", "items[0]: at"},
                      BadLevel{"UnknownTemplate", "unknown_template.json", "items[0]: template"},
                      BadLevel{"NoFinish", "no_finish.json", ": items: no finish place"},
                      BadLevel{"Missing", "no_such_level.json", "cannot read"},
                      // The level may lie anywhere; what it names stays in the asset folder.
                      BadLevel{"TemplateClimbsOut", "climbing_template.json",
                               "items[1]: template: \"../../../../../../../../etc/passwd\" climbs out"},
                      BadLevel{"AbsoluteTemplate", "absolute_template.json",
                               "strips[0]: template: \"/etc/passwd\" is an absolute path"}),
    [](const ::testing::TestParamInfo<BadLevel>& info) { return std::string(info.param.name); });

// The game scene's level lists, with one listed level file spoiled in a copy of the assets.
// A listed level is only checked to exist when the scene loads and is parsed when it is
// played, so a malformed level that is not played leaves the run alone: acceptable, as it is
// reported (exit 2, naming its file and field) the moment it is chosen.
struct SpoiltLevel {
  const char* name;
  const char* file;  // in assets/levels/
  bool remove;       // else its first item is given a negative distance
  int code;
  std::vector<std::string> expected;  // in the error output
};
class RunSpoiltLevel : public RunTest, public ::testing::WithParamInterface<SpoiltLevel> {};

TEST_P(RunSpoiltLevel, FailsWhenMissingAtLoadOrMalformedWhenPlayed) {
  const SpoiltLevel& c = GetParam();
  const fs::path assets = dir / "assets";
  fs::copy(DF_ASSETS_DIR, assets, fs::copy_options::recursive);
  const fs::path level = assets / "levels" / c.file;
  if (c.remove) {
    fs::remove(level);
  } else {
    nlohmann::json doc = nlohmann::json::parse(Slurp(level));
    doc["items"][0]["at"] = -5;
    std::ofstream(level) << doc.dump();
  }
  const Result r = Run("--headless --frames 10 --assets '" + assets.string() + "'");
  EXPECT_EQ(r.code, c.code) << r.err;
  for (const std::string& part : c.expected) {
    EXPECT_NE(r.err.find(part), std::string::npos) << "missing \"" << part << "\" in: " << r.err;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunSpoiltLevel,
    ::testing::Values(
        SpoiltLevel{"PlayedLevelMalformed", "intro_gates.json", false, 2,
                    {"levels/intro_gates.json", "items[0]: at"}},
        SpoiltLevel{"OtherLevelMalformed", "level_02.json", false, 0, {}},
        SpoiltLevel{"OtherLevelMissing", "level_04.json", true, 2,
                    {"scenes/game.json", "field levels[8]: cannot read template",
                     "levels/level_04.json"}},
        SpoiltLevel{"BonusLevelMissing", "bonus_02.json", true, 2,
                    {"field bonusLevels[1]: cannot read template"}}),
    [](const ::testing::TestParamInfo<SpoiltLevel>& info) {
      return std::string(info.param.name);
    });

}  // namespace

TEST_F(RunTest, TwoLevelsAreJudgedEndedOnTheirPanelsAndReplayedTheSameWayTwice) {
  const std::string args = "--headless --autoplay --levels 2 --seed 1 --trace -";
  const Result a = Run(args);
  ASSERT_EQ(a.code, 0) << a.err;
  const auto events = Events(a.out);
  ASSERT_EQ(OfKind(events, "verdict").size(), 2u);
  // Each verdict is followed by its end panel and then by the replay's reload.
  int verdicts = 0, panels = 0, reloads = 0;
  for (const auto& e : events) {
    if (e["ev"] == "verdict") {
      EXPECT_EQ(verdicts, panels) << "a verdict before the last one's panel";
      ++verdicts;
    } else if (e["ev"] == "panel" && e["active"] == true &&
               (e["panel"] == "LevelCompletePanel" || e["panel"] == "GameOverPanel")) {
      ++panels;
    } else if (e["ev"] == "scene" && e["name"] == "game" && verdicts > 0) {
      EXPECT_EQ(panels, verdicts) << "reloaded before the end panel";
      ++reloads;
    }
  }
  EXPECT_EQ(panels, 2) << "both levels reach their end panels before the run ends";
  EXPECT_GE(reloads, 1);

  fs::remove_all(dir / "data");
  const Result b = Run(args);
  EXPECT_EQ(a.out, b.out);
}
