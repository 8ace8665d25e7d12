// The level geometry check: a level file that loads but cannot be played as it looks is a load
// error naming the file, the entry and the field; a shape a designer may mean is a warning.
#include "game/flow/LevelGeometry.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Assets.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/SceneFile.h"
#include "tests/game/LevelFilesKit.h"
#include "tests/game/TraceTestKit.h"

namespace df::game::test {
namespace {

using json = nlohmann::json;

// A small level that passes: a straight path 60 long, ground all along, a saw, a leg row, a
// jump pad and the finish 5 before the end.
json GoodLevel() {
  // The cases below reach entries by index: items 0 to 3 are the saw, the leg row, the jump pad
  // and the finish, and strip 0 is the ground. Append new items at the end, or the cases spoil the
  // wrong entry and the expected names no longer match.
  return json::parse(R"({
    "path": {"points": [[0, 0, 0], [0, 0, 30], [0, 0, 60]]},
    "components": [{"class": "Level_Dude", "fields": {"path_dude": {"ref": 1}}}],
    "strips": [{"template": "templates/level/ground.json", "from": 0, "to": 60, "width": 8}],
    "items": [{"template": "templates/level/saw.json", "at": 20},
              {"template": "templates/gates/leg_row.json", "at": 30},
              {"template": "templates/level/jump_pad.json", "at": 40, "scale": [3, 1, 1]},
              {"template": "templates/level/finish_place.json", "at": 55, "name": "Finish"}]})");
}

// Uses the template and width of the good level's ground, so replacing that strip by two of these
// changes nothing but the gap between them.
json Strip(float from, float to) {
  return {{"template", "templates/level/ground.json"}, {"from", from}, {"to", to}, {"width", 8}};
}

class LevelGeometryTest : public ::testing::Test {
 protected:
  LevelGeometryTest() {
    UseLevelFiles();
    ClearLoadedFiles();
    Log::SetStderrLevel(LogLevel::Error);
  }
  ~LevelGeometryTest() override { Log::SetStderrLevel(LogLevel::Info); }

  static void Load(const json& level) { (void)ParseTemplateJson(level, "levels/case.json"); }
};

// One way to spoil the good level and the place the error must name. An empty field means the
// error points at the entry as a whole.
struct Fault {
  const char* name;
  std::function<void(json&)> spoil;
  const char* entry;
  const char* field;
};

class LevelGeometryFault : public LevelGeometryTest, public ::testing::WithParamInterface<Fault> {};

TEST_P(LevelGeometryFault, IsALoadErrorNamingTheEntryAndTheField) {
  // A fresh copy for each case, so one case's change can't reach another.
  json level = GoodLevel();
  GetParam().spoil(level);
  // Caught by hand because the exception's members are checked, which EXPECT_THROW does not give
  // access to. An exception of another type escapes and fails the test.
  try {
    Load(level);
    FAIL() << "the level loaded";
  } catch (const LoadError& e) {
    EXPECT_EQ(e.file, "levels/case.json");
    EXPECT_EQ(e.objectPath, GetParam().entry) << e.what();
    EXPECT_EQ(e.field, GetParam().field) << e.what();
  }
}

// The name of each case becomes part of its test's name, so it must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, LevelGeometryFault,
    ::testing::Values(
        Fault{"NoLevelDude", [](json& l) { l.erase("components"); }, "components", ""},
        Fault{"NoFinish", [](json& l) { l["items"].erase(3); }, "items", ""},
        Fault{"FinishTooNearTheEnd", [](json& l) { l["items"][3]["at"] = 57; }, "items[3]", "at"},
        Fault{"HazardOffTheGround", [](json& l) { l["items"][0]["offset"] = 20; }, "items[0]",
              "offset"},
        Fault{"GateRowOffTheGround", [](json& l) { l["items"][1]["offset"] = -12; }, "items[1]",
              "offset"},
        Fault{"HazardOverAGap",
              [](json& l) { l["strips"] = {Strip(0, 19), Strip(21, 60)}; },
              "items[0]", "offset"},
        Fault{"GroundStartsAhead", [](json& l) { l["strips"][0]["from"] = 3; }, "strips[0]",
              "from"},
        Fault{"GapWithNoJumpPadBeforeIt",
              [](json& l) { l["strips"] = {Strip(0, 32), Strip(36, 60)}; }, "strips[0]", "to"},
        Fault{"GapWiderThanAJump",
              [](json& l) {
                // The pad moves to 36, two units before the edge at 38, so the gap does have a pad
                // in front of it and its width of 18 is what makes it fail.
                l["items"][2]["at"] = 36;
                l["strips"] = {Strip(0, 38), Strip(56, 60)};
              },
              "strips[0]", "to"},
        Fault{"GapAfterAJumpInStrongGravity",
              [](json& l) {
                // This gap is 6 wide and the pad stands 2 before it. The same pad passes with a
                // gap of 8 in the playable shapes below, so the gravity started at 10 and not
                // stopped again is what makes the difference.
                l["strips"] = {Strip(0, 42), Strip(48, 60)};
                l["items"].push_back({{"template", "templates/level/gravity_start.json"}, {"at", 10}});
              },
              "strips[0]", "to"},
        Fault{"FieldsForAComponentTheTemplateLacks",
              [](json& l) { l["items"][0]["fields"] = {{"Climb", {{"x", false}}}}; }, "items[0]",
              "fields"},
        Fault{"SawInTheStartZone", [](json& l) { l["items"][0]["at"] = 0; }, "items[0]", "at"},
        Fault{"JumpPadJustAfterTheStart", [](json& l) { l["items"][2]["at"] = 4; }, "items[2]",
              "at"},
        Fault{"FinishAtTheStart", [](json& l) { l["items"][3]["at"] = 0; }, "items[3]", "at"},
        Fault{"TwoFinishes",
              [](json& l) {
                // The copy is moved to 50, nearer the start than the first finish at 55, yet the
                // entry named is the one listed second, not the one further along.
                l["items"].push_back(l["items"][3]);
                l["items"][4]["at"] = 50;
              },
              "items[4]", "template"},
        Fault{"SawAfterTheFinish",
              [](json& l) {
                // 56 is past the finish at 55 but still on the ground, which runs to 60, so the
                // order is the only thing wrong.
                l["items"].push_back({{"template", "templates/level/saw.json"}, {"at", 56}});
              },
              "items[4]", "at"},
        Fault{"RowAfterTheFinish",
              [](json& l) {
                // The jump pad at 40 now lies after the finish too, but the row is the entry the
                // error must name.
                l["items"][3]["at"] = 25;
                l["items"][1]["at"] = 30;
              },
              "items[1]", "at"},
        // Out 30 and back 6 beside the way out: the finish on the way back lies across the
        // way out too.
        Fault{"PathDoublesBackThroughTheFinish",
              [](json& l) {
                // The way out is 30 and the two slanted pieces are 5 each, so the way back starts
                // at about 40. The finish at 60 is then near x 6, z 10, only 6 to the side of the
                // way out at the same z.
                l["path"]["points"] = {{0, 0, 0}, {0, 0, 30}, {3, 0, 34}, {6, 0, 30}, {6, 0, 0},
                                       {6, 0, -20}};
                // Carries the ground on past the finish at 60, so the fault found is the doubled
                // path and not missing ground.
                l["strips"][0]["to"] = 80;
                l["items"] = {{{"template", "templates/level/finish_place.json"},
                               {"at", 60}, {"name", "Finish"}}};
              },
              "items[0]", "at"},
        Fault{"ClimbTooSteep",
              [](json& l) {
                // Rises 5 over 15 twice, a slope of 1 in 3, with flat stretches before and after.
                l["path"]["points"] = {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}, {0, 5, 35}, {0, 10, 50}, {0, 10, 60}};
                // Keeps only the finish, so no hazard, row or pad stands on the climb.
                l["items"] = {l["items"][3]};
              },
              "path", "points"},
        Fault{"StripTooWideToCross", [](json& l) { l["strips"][0]["width"] = 5e6; }, "strips[0]",
              "width"},
        Fault{"ItemScaledToNothing", [](json& l) { l["items"][2]["scale"] = {3, 0, 1}; },
              "items[2]", "scale"},
        Fault{"ItemScaledInsideOut", [](json& l) { l["items"][0]["scale"] = {-1, 1, 1}; },
              "items[0]", "scale"}),
    [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

TEST_F(LevelGeometryTest, PlayableShapesLoadWithoutAWord) {
  // Near misses of the faults above. The gap is 8 wide with the pad 2 before it, the crack of 0.3
  // needs no pad at all, and the finish stands 4.5 before the end where 3 was refused.
  const std::vector<std::pair<const char*, std::function<void(json&)>>> cases = {
      {"as it is", [](json&) {}},
      {"a gap a jump pad carries the dude over",
       [](json& l) { l["strips"] = {Strip(0, 42), Strip(50, 60)}; }},
      {"a crack narrower than a step", [](json& l) { l["strips"] = {Strip(0, 25), Strip(25.3f, 60)}; }},
      {"a magnet off the centre line, reaching the ground's edge",
       [](json& l) {
         // The ground is 8 wide and so ends 4 from the centre line. The magnet's centre is 1
         // beyond that edge, so the check must go by its reach and not by its centre.
         l["items"].push_back(
             {{"template", "templates/level/magnet_head.json"}, {"at", 12}, {"offset", 5}});
       }},
      {"the finish 4.5 before the end", [](json& l) { l["items"][3]["at"] = 55.5; }},
  };
  for (const auto& [name, change] : cases) {
    SCOPED_TRACE(name);
    json level = GoodLevel();
    change(level);
    // Taken anew for each case, so a warning is reported under the case that caused it.
    const int infos = Log::InfoCount();
    EXPECT_NO_THROW(Load(level));
    EXPECT_EQ(Log::InfoCount(), infos) << "no warning";
  }
}

TEST_F(LevelGeometryTest, GatesTooCloseForTheDudeToPassBetweenAreAWarningNamingTheRow) {
  // The log's counters tell only how many lines there were. The trace file keeps their text, which
  // is needed to see what the warning names.
  const std::string trace = (std::filesystem::temp_directory_path() / "geometry_trace.jsonl").string();
  ASSERT_TRUE(Trace::Open(trace));
  json level = GoodLevel();
  // Shrinks the leg row across the path to 0.8 of its width, which brings its gates closer
  // together.
  level["items"][1]["scale"] = {0.8, 1, 1};
  EXPECT_NO_THROW(Load(level));
  const std::vector<std::string> lines = TraceLogMessages(trace);
  // ASSERT, because lines[0] is read next and must exist.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("levels/case.json: items[1]: scale: warning:"), std::string::npos)
      << lines[0];
}

TEST_F(LevelGeometryTest, EveryShippedLevelPassesWithoutAWarning) {
  int levels = 0;
  // Each entry of the folder is taken to be a level, so a new level is covered as soon as its file
  // is there.
  for (const auto& entry : std::filesystem::directory_iterator(Assets::Path("levels"))) {
    const std::string asset = "levels/" + entry.path().filename().string();
    SCOPED_TRACE(asset);
    const int infos = Log::InfoCount();
    EXPECT_NO_THROW((void)LoadTemplate(asset));
    EXPECT_EQ(Log::InfoCount(), infos);
    ++levels;
  }
  // With an empty folder the loop would check nothing and the test would still pass.
  EXPECT_GT(levels, 0);
}

TEST_F(LevelGeometryTest, TheReadmesLevelExampleLoads) {
  std::ifstream in(std::filesystem::path(DF_ASSETS_DIR) / ".." / "README.md");
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  const std::string readme = text.str();
  // The example is found by its opening text, so changing how it begins in the README means
  // changing this string too.
  const std::size_t start = readme.find("{\"name\": \"Level_");
  ASSERT_NE(start, std::string::npos);
  // Everything up to the closing fence is parsed as one JSON value, so the example must be the
  // last thing in its block: any text after it makes the parse throw.
  const std::size_t end = readme.find("```", start);
  ASSERT_NE(end, std::string::npos);
  EXPECT_NO_THROW(Load(json::parse(readme.substr(start, end - start))));
}

}  // namespace
}  // namespace df::game::test
