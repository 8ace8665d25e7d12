// Playback: events, triggers, transitions, state behaviours, tracks, Play and enabling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnimTestKit.h"
#include "engine/core/Transform.h"

namespace df {
namespace {

using animtest::AnimFixture;
using animtest::Call;
using animtest::CallsOf;
using animtest::gCalls;

using AnimatorTest = AnimFixture;

// The first update (frame 1) enters the default state at time 0; each later frame advances it
// by the frame time. So after frame k the state's time is (k - 1) x dt.

TEST_F(AnimatorTest, EventFiresOnceInTheFrameWhoseAdvanceCrossesItsTime) {
  const char* kOpen = R"({"states": [{"name": "Open",
      "clip": {"length": 1, "events": [{"time": 0.5, "operation": "Hit"}]}}]})";
  struct Case {
    float dt;
    int frame;  // frames counted from the animator's first, 1-based
  };
  // Landing exactly on 0.5 counts; stepping over it counts in the frame that steps over.
  for (const Case c : {Case{0.125f, 5}, Case{0.2f, 4}, Case{0.3f, 3}, Case{1.0f, 2}}) {
    SCOPED_TRACE("dt " + std::to_string(c.dt));
    gCalls.clear();
    Animator* a = Make(kOpen);
    const std::int64_t first = Time::frameCount() + 1;
    Frames(12, c.dt);  // past the end: a clip that does not loop fires once
    const std::vector<Call> hits = CallsOf("Hit");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].frame - first + 1, c.frame);
    a->gameObject().SetActive(false);
  }
}

TEST_F(AnimatorTest, LoopingClipFiresEveryCrossingInTimeOrderAndTimeZeroOnEntry) {
  Make(R"({"states": [{"name": "Spin", "loop": true, "clip": {"length": 0.25, "events": [
      {"time": 0.1, "operation": "Count", "intArg": 1},
      {"time": 0, "operation": "Count", "intArg": 0}]}}]})");
  Frames(1);
  EXPECT_EQ(gCalls, (std::vector<Call>{{"Count", 1, 0}}));
  gCalls.clear();
  // One frame of 1 s crosses 0.1, then 0.25 and 0.35, 0.5 and 0.6, 0.75 and 0.85, and 1.0.
  Frames(1, 1.0f);
  std::vector<int> args;
  for (const Call& c : gCalls) args.push_back(c.arg);
  EXPECT_EQ(args, (std::vector<int>{1, 0, 1, 0, 1, 0, 1, 0}));
}

TEST_F(AnimatorTest, TriggerFiresOneTransitionAndIsConsumedButLatchesUntilUsed) {
  Animator* a = Make(R"({
    "parameters": [{"name": "happy", "type": "trigger"}],
    "states": [{"name": "Idle", "loop": true}, {"name": "Happy", "clip": {"length": 0.25}}],
    "transitions": [
      {"from": "Idle", "to": "Happy", "conditions": [{"param": "happy", "mode": "if"}]},
      {"from": "Happy", "to": "Idle", "hasExitTime": true}]})");
  Frames(2);
  EXPECT_EQ(a->currentStateName(), "Idle");

  a->SetTrigger("happy");
  Frames(1);
  EXPECT_EQ(a->currentStateName(), "Happy");
  EXPECT_FALSE(a->GetBool("happy"));

  // Set while in Happy, which has no use for it: it waits, then takes Idle -> Happy once.
  a->SetTrigger("happy");
  Frames(2);  // Happy reaches its end and goes back to Idle
  EXPECT_EQ(a->currentStateName(), "Idle");
  EXPECT_TRUE(a->GetBool("happy"));
  Frames(1);
  EXPECT_EQ(a->currentStateName(), "Happy");
  Frames(2);
  EXPECT_EQ(a->currentStateName(), "Idle");
  Frames(3);
  EXPECT_EQ(a->currentStateName(), "Idle");

  a->SetTrigger("happy");
  a->ResetTrigger("happy");
  Frames(2);
  EXPECT_EQ(a->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, StateBehaviourEnterAndExitBracketTheState) {
  Animator* a = Make(R"({
    "parameters": [{"name": "hang", "type": "trigger"}, {"name": "hang_stop", "type": "bool"}],
    "states": [{"name": "Run", "loop": true},
               {"name": "Hang", "loop": true, "behaviours": ["Bracket"]}],
    "transitions": [
      {"from": "Run", "to": "Hang", "conditions": [{"param": "hang", "mode": "if"}]},
      {"from": "Hang", "to": "Run", "conditions": [{"param": "hang_stop", "mode": "if"}]}]})");
  Frames(2);
  a->SetTrigger("hang");
  Frames(4);  // entered in the first of these frames, then 3 updates
  a->SetBool("hang_stop", true);
  Frames(3);

  std::vector<std::string> seen;
  for (const Call& c : gCalls) seen.push_back(c.what + "@" + std::to_string(c.frame));
  // During both calls the animator reports the state they belong to.
  EXPECT_EQ(seen, (std::vector<std::string>{"enter Hang@3", "update Hang@4", "update Hang@5",
                                            "update Hang@6", "update Hang@7", "exit Hang@7"}));
  EXPECT_EQ(a->currentStateName(), "Run");
}

TEST_F(AnimatorTest, AnyStateTransitionLeavesEveryStateComesFirstAndDoesNotReenter) {
  const char* kController = R"({
    "parameters": [{"name": "go", "type": "bool"}, {"name": "die", "type": "bool"}],
    "states": [{"name": "A", "loop": true}, {"name": "B", "loop": true},
               {"name": "Die", "loop": true, "behaviours": ["Bracket"]}],
    "transitions": [{"from": "A", "to": "B", "conditions": [{"param": "go", "mode": "if"}]}],
    "anyStateTransitions": [{"to": "Die", "conditions": [{"param": "die", "mode": "if"}]}]})";
  Animator* fromA = Make(kController, "fromA");
  Animator* fromB = Make(kController, "fromB");
  Frames(1);
  fromB->SetBool("go", true);
  Frames(1);
  ASSERT_EQ(fromB->currentStateName(), "B");

  fromA->SetBool("go", true);  // both hold in A: the any-state one wins
  fromA->SetBool("die", true);
  fromB->SetBool("die", true);
  Frames(5);
  EXPECT_EQ(fromA->currentStateName(), "Die");
  EXPECT_EQ(fromB->currentStateName(), "Die");
  EXPECT_EQ(CallsOf("enter Die").size(), 2u);  // once each, though "die" stays true
  EXPECT_EQ(CallsOf("exit Die").size(), 0u);
}

TEST_F(AnimatorTest, ExitTimeTransitionWaitsForTheNormalisedTime) {
  // Open lasts 1 s of clip at speed 2: it reaches its end 0.5 s (4 frames) after entry.
  // Spin loops; its exit at 1.5 waits for one and a half loops.
  Animator* a = Make(R"({
    "states": [{"name": "Open", "speed": 2, "clip": {"length": 1}},
               {"name": "Spin", "loop": true, "clip": {"length": 0.25}},
               {"name": "Done"}],
    "transitions": [{"from": "Open", "to": "Spin", "hasExitTime": true, "exitTime": 1},
                    {"from": "Spin", "to": "Done", "hasExitTime": true, "exitTime": 1.5}]})");
  Frames(4);
  EXPECT_EQ(a->currentStateName(), "Open");
  EXPECT_FLOAT_EQ(a->normalizedTime(), 0.75f);
  Frames(1);
  EXPECT_EQ(a->currentStateName(), "Spin");
  Frames(2);
  EXPECT_EQ(a->currentStateName(), "Spin");
  EXPECT_FLOAT_EQ(a->normalizedTime(), 1.0f);  // a looping state's time is not wrapped
  Frames(1);
  EXPECT_EQ(a->currentStateName(), "Done");
}

TEST_F(AnimatorTest, TracksMoveChildrenAndToggleActiveAndLoopingWraps) {
  auto controller = [](bool loop) {
    return std::string(R"({"states": [{"name": "Wave", "loop": )") + (loop ? "true" : "false") +
           R"(, "clip": {"length": 1, "tracks": [
      {"path": "Arm/Hand", "property": "localPosition",
       "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 2, 0]}]},
      {"path": "", "property": "localScale",
       "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 0.5, "value": [3, 3, 3]}]},
      {"path": "Arm", "property": "localRotation",
       "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [80, 240, -40]}]},
      {"path": "Lamp", "property": "active",
       "keys": [{"time": 0, "value": false}, {"time": 0.5, "value": true}]}]}}]})";
  };
  struct Rig {
    Animator* animator;
    Transform* hand;
    GameObject* lamp;
  };
  auto rig = [&](bool loop, const std::string& name) {
    Animator* a = Make(controller(loop), name);
    GameObject* arm = world.CreateObject("Arm", &a->transform());
    Transform* hand = &world.CreateObject("Hand", &arm->transform())->transform();
    GameObject* lamp = world.CreateObject("Lamp", &a->transform());
    return Rig{a, hand, lamp};
  };
  const Rig looping = rig(true, "Looping");
  const Rig once = rig(false, "Once");

  Frames(1);  // entered: pose at time 0
  for (const Rig& r : {looping, once}) {
    EXPECT_FLOAT_EQ(r.hand->localPosition().y, 0.0f);
    EXPECT_FALSE(r.lamp->activeSelf());
  }
  Frames(2);  // 0.25 s
  EXPECT_FLOAT_EQ(looping.hand->localPosition().y, 0.5f);
  EXPECT_FLOAT_EQ(looping.animator->transform().localScale().x, 2.0f);
  EXPECT_FALSE(looping.lamp->activeSelf());
  Frames(2);  // 0.5 s
  EXPECT_FLOAT_EQ(looping.hand->localPosition().y, 1.0f);
  EXPECT_TRUE(looping.lamp->activeSelf());
  Frames(3);  // 0.875 s
  EXPECT_FLOAT_EQ(looping.hand->localPosition().y, 1.75f);
  // Euler angles are interpolated, then applied Z, X, Y like everywhere else.
  const Quat expected = math::Euler(Vec3{70, 210, -35});
  EXPECT_LT(math::Angle(looping.hand->parent()->localRotation(), expected), 0.01f);
  EXPECT_FLOAT_EQ(looping.animator->transform().localScale().x, 3.0f);
  Frames(2);  // 1.125 s: the loop starts over; the other holds its last pose
  EXPECT_FLOAT_EQ(looping.hand->localPosition().y, 0.25f);
  EXPECT_FALSE(looping.lamp->activeSelf());
  EXPECT_FLOAT_EQ(once.hand->localPosition().y, 2.0f);
  EXPECT_TRUE(once.lamp->activeSelf());
}

TEST_F(AnimatorTest, PlaySwitchesAtTheNextUpdateFromTheStartAndUnknownStateOnlyLogs) {
  Animator* a = Make(R"({"states": [
      {"name": "Idle", "loop": true, "behaviours": ["Bracket"]},
      {"name": "FadeOut", "behaviours": ["Bracket"],
       "clip": {"length": 1, "events": [{"time": 0, "operation": "Hit"}]}}]})");
  a->Play("FadeOut");  // before the first update: Idle is never entered
  Frames(3);
  EXPECT_EQ(a->currentStateName(), "FadeOut");
  EXPECT_TRUE(CallsOf("enter Idle").empty());
  EXPECT_EQ(CallsOf("Hit").size(), 1u);

  const int errors = Log::ErrorCount();
  a->Play("Nope");
  Frames(1);
  EXPECT_EQ(Log::ErrorCount(), errors + 1);
  EXPECT_EQ(a->currentStateName(), "FadeOut");
  EXPECT_FLOAT_EQ(a->normalizedTime(), 0.375f);

  gCalls.clear();
  a->Play("FadeOut");  // the current state starts over
  Frames(1);
  EXPECT_FLOAT_EQ(a->normalizedTime(), 0.0f);
  std::vector<std::string> seen;
  for (const Call& c : gCalls) seen.push_back(c.what);
  EXPECT_EQ(seen, (std::vector<std::string>{"exit FadeOut", "enter FadeOut", "Hit"}));
}

TEST_F(AnimatorTest, StoppedAnimatorNeitherAdvancesNorFiresAndGoesOnWhereItWas) {
  const char* kController = R"({"states": [{"name": "Open", "clip": {"length": 1,
      "events": [{"time": 0.5, "operation": "Hit"}],
      "tracks": [{"path": "", "property": "localPosition",
                  "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [8, 0, 0]}]}]}}]})";
  struct Way {
    const char* name;
    void (*stop)(Animator&, bool stopped);
  };
  const Way ways[] = {
      {"disabled", [](Animator& a, bool stopped) { a.SetEnabled(!stopped); }},
      {"inactive", [](Animator& a, bool stopped) { a.gameObject().SetActive(!stopped); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    gCalls.clear();
    Animator* a = Make(kController, way.name);
    Frames(3);  // 0.25 s
    way.stop(*a, true);
    a->transform().SetLocalPosition({0, 0, 0});
    Frames(10);
    EXPECT_TRUE(gCalls.empty());
    EXPECT_FLOAT_EQ(a->transform().localPosition().x, 0.0f);
    EXPECT_EQ(a->stateTime(), 0.25);
    way.stop(*a, false);
    Frames(2);  // 0.5 s
    EXPECT_FLOAT_EQ(a->transform().localPosition().x, 4.0f);
    EXPECT_EQ(CallsOf("Hit").size(), 1u);
    a->gameObject().SetActive(false);
  }
}

TEST_F(AnimatorTest, EventThatStopsTheAnimatorEndsItsFrameSafely) {
  // Both events fall in one frame; the first one deactivates or destroys the object, or
  // replaces the controller being played.
  for (const char* op : {"Hide", "Vanish", "Swap"}) {
    SCOPED_TRACE(op);
    gCalls.clear();
    Animator* a = Make(std::string(R"({"states": [{"name": "S", "clip": {"length": 1, "events": [
        {"time": 0.2, "operation": ")") + op + R"("}, {"time": 0.3, "operation": "Hit"}]}}]})");
    Ref<GameObject> go(&a->gameObject());
    Frames(1);
    Frames(1, 0.5f);
    EXPECT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].what, op);
    Frames(3);
    EXPECT_TRUE(CallsOf("Hit").empty());
    if (std::string_view(op) == "Swap") {
      EXPECT_EQ(a->currentStateName(), "Other");
    }
    if (go) go->SetActive(false);
  }
}

TEST_F(AnimatorTest, AFrameSpanningCountlessLoopsFiresABoundedNumberOfEvents) {
  // 125000 loops a frame: the frame still ends, with the latest 1000 or so loops' events.
  Make(R"({"states": [{"name": "Buzz", "loop": true, "speed": 1000,
      "clip": {"length": 0.001, "events": [{"time": 0.0005, "operation": "Hit"}]}}]})");
  Frames(3);
  const std::size_t hits = CallsOf("Hit").size();
  EXPECT_GE(hits, 2u * 1000u);
  EXPECT_LE(hits, 2u * 1001u);
}

TEST_F(AnimatorTest, UnknownOrMistypedParameterLogsOnceAndReadsAsZero) {
  Animator* a = Make(R"({"parameters": [{"name": "state", "type": "int", "default": 2},
                                        {"name": "air", "type": "bool"}],
                         "states": [{"name": "S"}]})");
  const int errors = Log::ErrorCount();
  a->SetBool("stand", true);
  a->SetBool("stand", false);
  EXPECT_FALSE(a->GetBool("stand"));
  EXPECT_EQ(Log::ErrorCount(), errors + 1);
  a->SetInteger("air", 3);  // a bool, not an int
  EXPECT_EQ(a->GetInteger("air"), 0);
  EXPECT_FALSE(a->GetBool("air"));
  EXPECT_EQ(Log::ErrorCount(), errors + 2);
  EXPECT_EQ(a->GetInteger("state"), 2);  // the file's default
}

TEST_F(AnimatorTest, IntConditionsChooseTheTransitionInFileOrder) {
  // The chest's "state": 1 idles, 2 opens; the first transition that holds wins.
  Animator* a = Make(R"({
    "parameters": [{"name": "state", "type": "int"}],
    "states": [{"name": "Stop", "loop": true}, {"name": "Idle", "loop": true},
               {"name": "Open", "loop": true}],
    "transitions": [
      {"from": "Stop", "to": "Open", "conditions": [{"param": "state", "mode": "equals", "value": 2}]},
      {"from": "Stop", "to": "Idle", "conditions": [{"param": "state", "mode": "greater", "value": 0}]},
      {"from": "Idle", "to": "Stop", "conditions": [{"param": "state", "mode": "less", "value": 1}]},
      {"from": "Idle", "to": "Open", "conditions": [{"param": "state", "mode": "notEqual", "value": 1}]}]})");
  struct Step {
    int value;
    const char* state;
  };
  Frames(1);
  for (const Step s : {Step{1, "Idle"}, Step{0, "Stop"}, Step{2, "Open"}}) {
    a->SetInteger("state", s.value);
    Frames(1);
    EXPECT_EQ(a->currentStateName(), s.state) << "state = " << s.value;
  }
}

}  // namespace
}  // namespace df

namespace df::test {
namespace {

// A rule that rests every animator named "Far" while `resting` is set: asked place by place,
// or (`byStretch`) through the stretch of places near the play, once a frame.
struct RestScope {
  explicit RestScope(bool& resting, bool byStretch = false) {
    Animator::RestRule rule;
    rule.place = [](const Animator& a) -> std::optional<float> {
      return a.gameObject().name == "Far" ? std::optional<float>(1.0f) : std::nullopt;
    };
    if (byStretch) {
      rule.near = [&resting] { return resting ? Animator::Stretch{2, 3} : Animator::Stretch{0, 2}; };
    } else {
      rule.far = [&resting](float) { return resting; };
    }
    Animator::SetRestRule(std::move(rule));
  }
  ~RestScope() { Animator::SetRestRule({}); }
};

TEST_F(AnimatorTest, RestedAnimatorTakesUpExactlyThePoseItWouldHaveHad) {
  // A spin over a clip length that does not divide the frame time evenly, so that loop
  // starts fall between frames.
  const std::string spin = R"({"states": [{"name": "Spin", "loop": true, "speed": 1.3, "clip": {
    "length": 0.7, "tracks": [{"path": "", "property": "localRotation",
      "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.35, "value": [10, 180, 0]},
               {"time": 0.7, "value": [0, 360, 0]}]},
      {"path": "", "property": "localPosition",
      "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.7, "value": [0, 3, 0]}]}]}}]})";
  for (const bool byStretch : {false, true}) {
    SCOPED_TRACE(byStretch ? "by the stretch near the play" : "place by place");
    bool resting = false;
    RestScope rule(resting, byStretch);
    Animator* far = Make(spin, "Far");
    Animator* near = Make(spin, "Near");
    Frames(5);
    resting = true;
    Frames(1);
    const Quat frozen = far->transform().localRotation();
    Frames(100);
    EXPECT_EQ(far->transform().localRotation(), frozen) << "a resting animator writes nothing";
    EXPECT_NE(near->transform().localRotation(), frozen);
    resting = false;
    Frames(1);
    EXPECT_EQ(far->transform().localRotation(), near->transform().localRotation());
    EXPECT_EQ(far->transform().localPosition(), near->transform().localPosition());
    EXPECT_EQ(far->stateTime(), near->stateTime());
    world.DestroyImmediate(&far->gameObject());
    world.DestroyImmediate(&near->gameObject());
  }
}

TEST_F(AnimatorTest, OnlyStatesThatJustTurnTheirTracksRest) {
  struct Case {
    const char* what;
    std::string controller;
  };
  const std::string track = R"("tracks": [{"path": "", "property": "localPosition",
      "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 1, 0]}]}])";
  const Case cases[] = {
      {"not looping", R"({"states": [{"name": "A", "clip": {"length": 1, )" + track + "}}]}"},
      {"with an event", R"({"states": [{"name": "A", "loop": true, "clip": {"length": 1, )" +
                            track + R"(, "events": [{"time": 0.5, "operation": "Hit"}]}}]})"},
      {"with a transition",
       R"({"parameters": [{"name": "go", "type": "bool"}],
          "states": [{"name": "A", "loop": true, "clip": {"length": 1, )" + track + R"(}},
                     {"name": "B"}],
          "transitions": [{"from": "A", "to": "B", "conditions": [{"param": "go", "mode": "if"}]}]})"},
  };
  bool resting = true;
  RestScope rule(resting);
  for (const Case& c : cases) {
    Animator* a = Make(c.controller, "Far");
    Frames(1);
    const float before = a->transform().localPosition().y;
    Frames(10);
    EXPECT_NE(a->transform().localPosition().y, before) << c.what << " plays on";
    world.DestroyImmediate(&a->gameObject());
  }
}

}  // namespace
}  // namespace df::test
