// Controller and clip files: loading by asset path, the cache, and every load error naming the
// file, the path inside it and the field.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "AnimTestKit.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Transform.h"
#include "tests/engine/scene/AssetFolderKit.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/SceneFile.h"

namespace df {
namespace {

using animtest::AnimFixture;
using animtest::Call;
using animtest::gCalls;

// The operations of the assembly machine's opening clip (tests/fixtures/anim/clips).
class Machine : public Component {
 public:
  // The operations differ only in the name they log, so a recorded list shows which clip event
  // ran, in what order and in which frame.
  void Head() { Record("Head"); }
  void Hand() { Record("Hand"); }
  void Chen() { Record("Chen"); }
  void Leg() { Record("Leg"); }
  void Starting_dude() { Record("Starting_dude"); }

 private:
  // The stored frame number lets a test compare timing as well as order. The last value is 0
  // because these operations take no argument, and Call's equality compares it too.
  static void Record(const char* op) { gCalls.push_back({op, Time::frameCount(), 0}); }
};

// Adds the machine's operations to the common fixture, so that the fixture controller's clip
// events find a class to call. The error cases further down inherit the same setup.
class AnimatorControllerTest : public AnimFixture {
 protected:
  void SetUp() override {
    // This override replaces the base SetUp, so the base has to be called by hand. Without it the
    // asset root would not be set, and calls recorded by an earlier test in the same process would
    // still be in gCalls.
    AnimFixture::SetUp();
    Registry::Class<Machine>("AnimTestMachine")
        .Op("Head", &Machine::Head)
        .Op("Hand", &Machine::Hand)
        .Op("Chen", &Machine::Chen)
        .Op("Leg", &Machine::Leg)
        .Op("Starting_dude", &Machine::Starting_dude);
  }
};

// Follows one controller from its file to a running animator: first that loads are shared, then
// that events, track values and the exit transition land on exact frames.
TEST_F(AnimatorControllerTest, FixtureLoadsByAssetPathSharesItsClipFileAndPlays) {
  const AnimatorControllerPtr c = AnimatorController::Load("anim/machine.json");
  ASSERT_TRUE(c);
  // Compares pointers, not contents: the second load has to return the very object the first one
  // made.
  EXPECT_EQ(c, AnimatorController::Load("anim/machine.json"));
  EXPECT_EQ(c->file, "anim/machine.json");
  const int opening = c->StateIndex("Opening");
  ASSERT_GE(opening, 0);
  // The clip reached through the state and the clip loaded directly by path are one object, so a
  // clip file used from several places is held once.
  EXPECT_EQ(c->states[opening].clip, AnimationClip::Load("anim/clips/opening.json"));

  GameObject* go = world.CreateObject("machin_dude");
  go->AddComponent<Machine>();
  // The door is a child of the animated object, and its name is what lets a track find it.
  // Renaming it here would leave the transform at its starting position.
  Transform* door = &world.CreateObject("Door", &go->transform())->transform();
  auto* a = go->AddComponent<Animator>();
  a->controller = c;
  // Three frames pass with the bool still unset. No event may fire in them, which shows that the
  // opening waits for the parameter.
  Frames(3);
  EXPECT_TRUE(gCalls.empty());
  // The frame numbers below follow from this point. At 0.125 s a frame, Opening is entered at clip
  // time 0 in frame 4, so the event at 0.25 s falls in frame 6, and the fifth, at 1.25 s, in frame
  // 14. Changing kDt or the three idle frames moves all the expected numbers.
  a->SetBool("start_machin", true);
  Frames(1);  // frame 4 enters Opening; its events come 0.25 s (2 frames) apart
  Frames(12);
  // Checked in frame 16, two frames after the clip ended, so the door must also keep its last
  // value once the animator has moved on to another state.
  EXPECT_FLOAT_EQ(door->localPosition().y, 3.0f);
  // The whole list is compared, so an extra, missing or repeated call fails too. Starting_dude
  // sits at the very end of the clip and must still fire in frame 14, the frame in which the state
  // is left.
  EXPECT_EQ(gCalls, (std::vector<Call>{{"Head", 6, 0}, {"Hand", 8, 0}, {"Chen", 10, 0},
                                       {"Leg", 12, 0}, {"Starting_dude", 14, 0}}));
  EXPECT_EQ(a->currentStateName(), "Open");  // exit time 1.0 is the clip's end, frame 14
}

// One faulty controller text and where its error must point. An empty objectPath means the top
// level of the file, and an empty field means that no single key is to blame, as with malformed
// JSON.
struct ErrorCase {
  const char* name;
  const char* text;
  const char* file;
  const char* objectPath;
  const char* field;
  const char* message;  // a part of the message
};
// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it the
// struct would be shown as raw bytes, mostly pointer values.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class ControllerLoadErrorTest : public AnimatorControllerTest,
                                public ::testing::WithParamInterface<ErrorCase> {};

// Whether the registry can say if any class has an operation of a given name; the check of
// event operations at load time uses it when it is there.
template <class R>
constexpr bool kRegistryFindsOperations = requires(std::string_view op) { R::HasOperation(op); };

// Parses the row's text under a made-up file name and compares the parts of the error one by one,
// so a failure tells which part is wrong.
TEST_P(ControllerLoadErrorTest, NamesFilePathAndField) {
  const ErrorCase& c = GetParam();
  // The name is wrapped in a string_view to compare characters rather than addresses. The query is
  // tested through a template, so a Registry without it gives false instead of failing to compile.
  if (std::string_view(c.name) == "UnknownOperation" && !kRegistryFindsOperations<Registry>) {
    GTEST_SKIP() << "the registry has no query for an operation name over all classes yet";
  }
  try {
    (void)AnimatorController::Parse(c.text, "anim/bad.json");
    // Reached only when Parse returned normally. An exception of another type is not caught below
    // and fails the test through GoogleTest.
    FAIL() << "no error";
  } catch (const LoadError& e) {
    EXPECT_EQ(e.file, c.file) << e.what();
    EXPECT_EQ(e.objectPath, c.objectPath) << e.what();
    EXPECT_EQ(e.field, c.field) << e.what();
    // Only a part of the text has to match, so wording around it can change without touching the
    // table.
    EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    // An error has to stay on one line, even where it passes on a message from the JSON parser.
    EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
  }
}

// Two states and a bool, for cases that break one thing.
#define STATES R"("states": [{"name": "Idle"}, {"name": "Run"}])"
// Like STATES, this is a bare member without braces, so a case joins the pieces by literal
// concatenation: an opening brace, PARAMS, a comma, STATES, then its own members. The int
// parameter n is there for conditions whose mode or value does not suit its type.
#define PARAMS R"("parameters": [{"name": "stand", "type": "bool"}, {"name": "n", "type": "int"}])"

// Indices in the paths count from 0, and several rows put a valid entry before the faulty one to
// prove that the right one is named: in UnknownTargetState the first transition is fine, so the
// error is at transitions[1]. Two rows test different number limits: 1e999 does not fit a double
// and fails in the JSON parser, while 1e300 does fit one but not a float, and so fails later, at
// its key.
const ErrorCase kErrorCases[] = {
    {"MalformedJson", R"({"states": [{"name": "Idle"})", "anim/bad.json", "", "", "malformed JSON"},
    {"NumberTooLargeForADouble", R"({"parameters": [{"name": "x", "type": "float", "default": 1e999}]})",
     "anim/bad.json", "", "", "malformed JSON: number overflow"},
    {"NotAnObject", R"([1, 2])", "anim/bad.json", "", "", "must hold a JSON object"},
    {"NoStates", R"({"states": []})", "anim/bad.json", "", "states", "at least one state"},
    {"UnknownTopLevelKey", "{" STATES R"(, "transition": []})", "anim/bad.json", "", "transition",
     "unknown key"},
    {"MisspeltStateKey", R"({"states": [{"name": "Idle", "lop": true}]})", "anim/bad.json",
     "states[0]", "lop", "unknown key"},
    {"DuplicateState", R"({"states": [{"name": "Idle"}, {"name": "Idle"}]})", "anim/bad.json",
     "states[1]", "name", "a second state \"Idle\""},
    {"UnknownDefaultState", "{" STATES R"(, "defaultState": "Walk"})", "anim/bad.json", "",
     "defaultState", "unknown state \"Walk\""},
    {"UnknownTargetState", "{" PARAMS ", " STATES R"(, "transitions": [
        {"from": "Idle", "to": "Run", "hasExitTime": true},
        {"from": "Idle", "to": "Jump", "conditions": [{"param": "stand", "mode": "if"}]}]})",
     "anim/bad.json", "transitions[1]", "to", "unknown state \"Jump\""},
    {"UnknownAnyStateTarget", "{" PARAMS ", " STATES R"(, "anyStateTransitions": [
        {"to": "Die", "conditions": [{"param": "stand", "mode": "if"}]}]})",
     "anim/bad.json", "anyStateTransitions[0]", "to", "unknown state \"Die\""},
    {"UnknownParameter", "{" PARAMS ", " STATES R"(, "transitions": [{"from": "Idle", "to": "Run",
        "conditions": [{"param": "stand", "mode": "if"}, {"param": "jmp", "mode": "if"}]}]})",
     "anim/bad.json", "transitions[0].conditions[1]", "param", "unknown parameter \"jmp\""},
    {"ModeDoesNotFitType", "{" PARAMS ", " STATES R"(, "transitions": [{"from": "Idle", "to": "Run",
        "conditions": [{"param": "n", "mode": "if"}]}]})",
     "anim/bad.json", "transitions[0].conditions[0]", "mode", "does not fit parameter \"n\""},
    {"IntConditionWithoutValue", "{" PARAMS ", " STATES R"(, "transitions": [{"from": "Idle",
        "to": "Run", "conditions": [{"param": "n", "mode": "equals"}]}]})",
     "anim/bad.json", "transitions[0].conditions[0]", "value", "missing"},
    {"TransitionThatWouldFireEveryFrame", "{" STATES R"(, "transitions": [{"from": "Idle", "to": "Run"}]})",
     "anim/bad.json", "transitions[0]", "conditions", "a condition or an exit time"},
    {"WrongParameterType", R"({"parameters": [{"name": "x", "type": "boolean"}], )" STATES "}",
     "anim/bad.json", "parameters[0]", "type", "unknown parameter type \"boolean\""},
    {"DefaultOfWrongType", R"({"parameters": [{"name": "x", "type": "int", "default": 1.5}], )" STATES "}",
     "anim/bad.json", "parameters[0]", "default", "expected an integer, got number 1.5"},
    {"UnknownBehaviour", R"({"states": [{"name": "Idle"},
        {"name": "Hang", "behaviours": ["Bracket", "Stand_Hang"]}]})",
     "anim/bad.json", "states[1]", "behaviours[1]", "unknown state behaviour \"Stand_Hang\""},
    {"UnknownOperation", R"({"states": [{"name": "Emo", "clip": {"length": 1, "events": [
        {"time": 0.5, "operation": "Hit"}, {"time": 0.8, "operation": "End_Lite"}]}}]})",
     "anim/bad.json", "states[0].clip.events[1]", "operation",
     "no component class has an operation \"End_Lite\""},
    {"UnknownTrackProperty", R"({"states": [{"name": "S", "clip": {"tracks": [
        {"path": "Arm", "property": "alpha", "keys": [{"time": 0, "value": 1}]}]}}]})",
     "anim/bad.json", "states[0].clip.tracks[0]", "property", "unknown property \"alpha\""},
    {"KeysOutOfOrder", R"({"states": [{"name": "S", "clip": {"tracks": [
        {"path": "", "property": "localScale", "keys": [
          {"time": 0.5, "value": [1, 1, 1]}, {"time": 0.25, "value": [2, 2, 2]}]}]}}]})",
     "anim/bad.json", "states[0].clip.tracks[0].keys[1]", "time", "in time order"},
    {"KeyValueOfWrongShape", R"({"states": [{"name": "S", "clip": {"tracks": [
        {"path": "", "property": "localPosition", "keys": [{"time": 0, "value": [1, 2]}]}]}}]})",
     "anim/bad.json", "states[0].clip.tracks[0].keys[0]", "value", "expected [x, y, z]"},
    {"KeyTimeNotANumber", R"({"states": [{"name": "S", "clip": {"tracks": [
        {"path": "", "property": "localScale", "keys": [{"time": "0", "value": [1, 1, 1]}]}]}}]})",
     "anim/bad.json", "states[0].clip.tracks[0].keys[0]", "time", "expected a number, got string \"0\""},
    {"KeyValuePastAFloat", R"({"states": [{"name": "S", "clip": {"tracks": [
        {"path": "", "property": "localScale", "keys": [{"time": 0, "value": [1, 1e300, 1]}]}]}}]})",
     "anim/bad.json", "states[0].clip.tracks[0].keys[0]", "value", "number out of range"},
    {"EventAfterTheEnd", R"({"states": [{"name": "S", "clip": {"length": 1, "events": [
        {"time": 1.5, "operation": "Hit"}]}}]})",
     "anim/bad.json", "states[0].clip.events[0]", "time", "after the clip's length"},
    {"MissingClipFile", R"({"states": [{"name": "S", "clip": "anim/clips/nowhere.json"}]})",
     "anim/bad.json", "states[0]", "clip", "anim/clips/nowhere.json: cannot read"},
    // The fault is inside the clip file, which the error names.
    {"BrokenClipFile", R"({"states": [{"name": "S", "clip": "anim/clips/broken.json"}]})",
     "anim/clips/broken.json", "tracks[0]", "property", "unknown property \"position\""},
};

#undef STATES
#undef PARAMS

// The row's name becomes the test's name, so it must be unique and hold only letters, digits or
// underscores. UnknownOperation is also compared by name in the test body, so renaming that row
// would disable its skip.
INSTANTIATE_TEST_SUITE_P(Cases, ControllerLoadErrorTest, ::testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The second attempt is the point: had the first failure left an entry in the cache, the second
// load could return it instead of throwing.
TEST_F(AnimatorControllerTest, MissingControllerFileIsALoadErrorAndIsNotCached) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      (void)AnimatorController::Load("anim/nowhere.json");
      FAIL() << "no error";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.file, "anim/nowhere.json");
      EXPECT_NE(std::string(e.what()).find("cannot read"), std::string::npos) << e.what();
    }
  }
}

// Two controller files with the same text are read once: the second is a copy under its own
// name, the same states and clips; a file that differs by one byte, or one whose text changed
// after it was read, is parsed on its own.
TEST_F(AnimatorControllerTest, AFileWithTheTextOfOneReadBeforeIsCopiedUnderItsOwnName) {
  const std::string text = R"({"parameters": [{"name": "run", "type": "bool"}],
    "states": [{"name": "Idle"}, {"name": "Run", "loop": true,
      "clip": {"length": 1, "tracks": [{"path": "", "property": "localPosition",
        "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 1, 0]}]}]}}],
    "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"param": "run", "mode": "if"}]}]})";
  test::AssetFolder folder;
  folder.Write("anim/left.json", text);
  folder.Write("anim/right.json", text);
  std::string other = text;
  // Changes the second key's y from 1 to 2. The 9 is the length of the replaced text, and the new
  // text is just as long, so the two files differ in content but not in size.
  other.replace(other.find("[0, 1, 0]"), 9, "[0, 2, 0]");
  folder.Write("anim/other.json", other);
  // The files are written before the cache is emptied, so the loads that follow start from these
  // texts. Left is loaded first and is therefore the one that right can be copied from.
  AnimatorController::ClearCache();
  const AnimatorControllerPtr left = AnimatorController::Load("anim/left.json");
  const AnimatorControllerPtr right = AnimatorController::Load("anim/right.json");
  const AnimatorControllerPtr third = AnimatorController::Load("anim/other.json");
  ASSERT_TRUE(left && right && third);
  // They must be separate objects, because each carries its own file name.
  EXPECT_NE(left, right);
  EXPECT_EQ(left->file, "anim/left.json");
  EXPECT_EQ(right->file, "anim/right.json");
  // The copy is cached under its own name as well, so asking for it again does not make another.
  EXPECT_EQ(right, AnimatorController::Load("anim/right.json"));
  ASSERT_EQ(right->states.size(), 2u);
  EXPECT_EQ(right->states[1].clip, left->states[1].clip);  // the one parsed clip, shared
  // The copy must be usable by itself: lookups by name and the transitions have to come across
  // along with the states.
  EXPECT_EQ(right->StateIndex("Run"), 1);
  EXPECT_EQ(right->ParameterIndex("run"), 0);
  ASSERT_EQ(right->states[0].transitions.size(), 1u);
  EXPECT_NE(third->states[1].clip, left->states[1].clip);
  // Index 1 is the track's second key, the one edited above, so 2 proves that the file's own text
  // was parsed.
  EXPECT_EQ(third->states[1].clip->tracks[0].values[1].y, 2.0f);
  // Both files changed on disk since: a new name with their old text is not a copy of them.
  folder.Write("anim/left.json", other);
  // The cache is deliberately not cleared here: left and right are still held with the old text
  // while their files now hold the new one.
  folder.Write("anim/right.json", other);
  folder.Write("anim/late.json", text);
  const AnimatorControllerPtr late = AnimatorController::Load("anim/late.json");
  ASSERT_TRUE(late);
  EXPECT_EQ(late->file, "anim/late.json");
  EXPECT_NE(late->states[1].clip, left->states[1].clip);
  // The y of 1 comes from late.json's own text. A 2 would mean that the present content of
  // left.json or right.json had been used.
  EXPECT_EQ(late->states[1].clip->tracks[0].values[1].y, 1.0f);
}

// A clip named by a controller and a controller named by an Animator are asset names like
// any other: one outside the asset folder is the naming file's load error, and is not read.
TEST_F(AnimatorControllerTest, AClipOrControllerOutsideTheAssetFolderIsALoadErrorOfItsField) {
  // One place in a file where an asset name can stand, with the location its error must report.
  struct Site {
    const char* label;
    const char* file;
    const char* text;  // NAME stands for the name
    const char* objectPath;
    const char* field;
  };
  const Site sites[] = {
      {"StateClip", "anim/c.json", R"({"states": [{"name": "Idle"}, {"name": "Run", "clip": NAME}]})",
       "states[1]", "clip"},
      {"AnimatorController", "templates/a.json",
       R"({"object": {"name": "A", "components": [{"class": "Animator", "fields": {"controller": NAME}}]}})",
       "A", "component Animator field controller"},
  };
  test::AssetFolder folder;
  for (const Site& s : sites) {
    // Tries every refused name at both sites, so a rule enforced for clips but not for controllers
    // would show up.
    for (const test::RefusedName& r : folder.RefusedNames()) {
      SCOPED_TRACE(std::string(s.label) + " " + r.label);
      std::string text = s.text;
      // The search is case-sensitive, so it skips the lower-case name keys and finds the
      // placeholder, whose length is 4. Dumping through the JSON library adds the quotes and
      // escapes such characters as backslashes, so the text stays valid JSON and the load fails on
      // the name itself.
      text.replace(text.find("NAME"), 4, nlohmann::json(r.name).dump());
      folder.Write(s.file, text);
      // The same file name is rewritten for each refused name, so both stores are emptied to keep
      // an earlier round from answering for this one.
      AnimatorController::ClearCache();
      ClearLoadedFiles();
      try {
        // The site's folder picks the loader: anim/ files are controllers, and the other site is a
        // template whose Animator names a controller. A new site under another folder would be
        // loaded as a template.
        if (std::string_view(s.file).starts_with("anim/")) {
          (void)AnimatorController::Load(s.file);
        } else {
          (void)LoadTemplate(s.file);
        }
        // Unlike FAIL, this does not return from the test, so the remaining names and sites are
        // still tried.
        ADD_FAILURE() << "loaded";
      } catch (const LoadError& e) {
        // The error must name the file that holds the reference, not the refused name, since that
        // is the file to be corrected.
        EXPECT_EQ(e.file, s.file) << e.what();
        EXPECT_EQ(e.objectPath, s.objectPath) << e.what();
        EXPECT_EQ(e.field, s.field) << e.what();
        EXPECT_NE(e.message.find(r.words), std::string::npos) << e.what();
      }
    }
  }
}

}  // namespace
}  // namespace df
