// The pointer timeline: when its events fire, what it refuses, and a record/replay round trip.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/input/ScriptedInput.h"
#include "engine/scene/LoadError.h"
#include "tests/EngineHost.h"

namespace df {
namespace {

// Plays JSON-lines scripts through Input into a running Engine and notes the frame in which each
// effect shows. Events are keyed by game time or by frame number, and the parser rejects bad lines
// with a LoadError. The last part records a run with InputRecorder, then plays the file back with
// the recorded frame times and compares the two logs. Input, Time and Application are reached
// through static calls, so a source or a pause set by one run has to be undone before the next.
TEST(ScriptedInput, EventsFireInTheFirstFrameAtOrPastTheirTime) {
  df::test::ContextHost host;
  ScriptedInput s = ScriptedInput::FromText(
      "{\"t\": 0.05, \"down\": [100, 200]}\n\n{\"t\": 0.05, \"move\": [120, 200]}\n"
      "{\"t\": 0.1, \"up\": [130, 200]}\n",
      "in.jsonl");
  Input::SetSource(&s);
  World world;
  Engine engine(world);
  std::vector<std::string> seen;
  for (int f = 0; f < 10; ++f) {
    engine.RunFrame(1.0f / 60);
    if (Input::PointerDown()) seen.push_back("down@" + std::to_string(Time::frameCount()));
    if (Input::PointerUp()) seen.push_back("up@" + std::to_string(Time::frameCount()));
  }
  // Frame n starts at (n-1)/60 s: 0.05 s is frame 4, 0.1 s frame 7.
  EXPECT_EQ(seen, (std::vector<std::string>{"down@4", "up@7"}));
  // The position is that of the last event played, the release, and it stays there through the
  // three frames that follow.
  EXPECT_EQ(Input::PointerPosition(), Vec2(130, 200));
}

// Game time stands still while paused: only an event keyed by its frame can act then (a
// script pressing Resume). Keys and focus changes are played too.
TEST(ScriptedInput, FrameKeyedEventsFireWhileTheGameIsPaused) {
  df::test::ContextHost host;
  ScriptedInput s = ScriptedInput::FromText(
      "{\"f\": 3, \"press\": \"Pause\"}\n{\"f\": 4, \"release\": \"Pause\"}\n"
      "{\"f\": 6, \"t\": 0, \"down\": [10, 20]}\n{\"f\": 8, \"focus\": false}\n"
      "{\"f\": 9, \"focus\": true}\n{\"t\": 0.5, \"up\": [10, 20]}\n",
      "in.jsonl");
  Input::SetSource(&s);
  World world;
  Engine engine(world);
  std::vector<std::string> seen;
  // Set before the first frame, so game time never leaves its start, while the frame count still
  // goes up.
  Time::SetPaused(true);
  for (int f = 1; f <= 12; ++f) {
    engine.RunFrame(1.0f / 60);
    const std::string at = "@" + std::to_string(Time::frameCount());
    if (Input::KeyDown(Key::Pause)) seen.push_back("pause" + at);
    // The down event carries both f 6 and t 0. It is seen in frame 6, so the time, due from the
    // start, does not bring it forward.
    if (Input::PointerDown()) seen.push_back("down" + at);
    if (Input::PointerUp()) seen.push_back("up" + at);
    // Focus is a lasting state, not a one-frame signal. It is logged for frame 8 alone because the
    // script gives it back in frame 9.
    if (!Application::focused()) seen.push_back("unfocused" + at);
  }
  // The pause is not tied to this engine, so it is lifted here for the tests that run afterwards.
  Time::SetPaused(false);
  EXPECT_EQ(seen, (std::vector<std::string>{"pause@3", "down@6", "unfocused@8"}))
      << "the event keyed by time waits for time to pass";
}

TEST(ScriptedInput, MalformedLinesNameTheLineAndKey) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"not json", "in.jsonl: line 1: not a JSON object"},
      {"{\"t\": 1}", "line 1: expected exactly one of down, move, up, press, release, focus"},
      {"{\"down\": [1, 2]}", "line 1: t: expected seconds"},
      {"{\"t\": 1, \"down\": [1]}", "line 1: down: expected [x, y]"},
      {"{\"t\": 1, \"down\": [1, 2], \"up\": [1, 2]}", "exactly one"},
      {"{\"t\": 2, \"down\": [1, 2]}\n{\"t\": 1, \"up\": [1, 2]}", "line 2: t: times must not go backwards"},
      {"{\"t\": 1, \"down\": [1, 2], \"x\": 3}", "line 1: x: unknown key"},
      {"{\"dt\": -1}", "line 1: dt:"},
      {"{\"t\": -1, \"up\": [0, 0]}", "expected seconds >= 0"},
      {"{\"f\": 1.5, \"up\": [0, 0]}", "line 1: f: expected a frame number"},
      {"{\"f\": 5, \"up\": [0, 0]}\n{\"f\": 4, \"up\": [0, 0]}", "line 2: f: frames must not go backwards"},
      {"{\"f\": 1, \"press\": \"Jump\"}", "line 1: press: expected a key"},
      {"{\"f\": 1, \"focus\": 1}", "line 1: focus: expected true or false"},
  };
  for (const auto& [text, expected] : cases) {
    try {
      (void)ScriptedInput::FromText(text, "in.jsonl");
      // Reached only when the parser throws nothing. An exception of another type is not caught
      // here and fails the test as well.
      ADD_FAILURE() << "accepted: " << text;
    } catch (const LoadError& e) {
      EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
    }
  }
}

TEST(ScriptedInput, ARecordingReplaysTheSameFramesAndEvents) {
  const auto file = std::filesystem::temp_directory_path() / "df_record_test.jsonl";
  std::vector<std::string> live, replay;
  // Shared by the live run and the replay, so both log by the same rules. Each call builds a fresh
  // host. nextDt runs as the argument of RunFrame, so what it pushes is waiting before that frame
  // starts.
  auto run = [](InputSource* source, std::vector<std::string>& out, auto nextDt) {
    df::test::WorldHost host;
    Input::SetSource(source);
    Engine& engine = host.engine;
    for (int f = 0; f < 40; ++f) {
      engine.RunFrame(nextDt(f));
      if (Input::PointerDown() || Input::PointerUp() || Input::PointerHeld() ||
          Input::KeyHeld(Key::Submit) || !Application::focused()) {
        std::ostringstream s;
        // The frame number leads the entry, so an event replayed one frame late makes the logs
        // differ even if its flags are right.
        s << Time::frameCount() << ":" << Input::PointerDown() << Input::PointerHeld()
          << Input::PointerUp() << Input::KeyDown(Key::Submit) << Application::focused() << "@"
          << Input::PointerPosition().x;
        out.push_back(s.str());
      }
    }
    Time::SetPaused(false);
    // The live source is a local of the block below. Input must let go of it before it is
    // destroyed.
    Input::SetSource(nullptr);
  };
  {
    // A "desktop" run: uneven frame times, events pushed by a window between frames.
    InputRecorder rec(file.string(), nullptr);
    ASSERT_TRUE(rec.ok());
    run(&rec, live, [&](int f) {
      // Uneven on purpose: 0.021 s for every third frame and 0.013 s for the others. A replay at a
      // fixed rate would put the events in other frames.
      const float dt = f % 3 == 0 ? 0.021f : 0.013f;
      if (f == 5) Input::Push({PointerEvent::Kind::Down, {10, 10}});
      if (f == 9) Input::Push({PointerEvent::Kind::Move, {50, 10}});
      if (f == 12) Input::PushKey(Key::Submit, true);
      if (f == 13) Input::PushKey(Key::Submit, false);
      if (f == 14) Application::SetFocused(false);
      if (f == 16) Application::SetFocused(true);
      if (f == 20) Input::Push({PointerEvent::Kind::Up, {60, 10}});
      // Paused from frame 22 to 30: game time stands still, a press and a release come in.
      if (f == 22) Time::SetPaused(true);
      // Game time is the same for the press and the release two frames later, so time alone could
      // not tell a replay which frame each belongs to.
      if (f == 25) Input::Push({PointerEvent::Kind::Down, {70, 10}});
      if (f == 27) Input::Push({PointerEvent::Kind::Up, {70, 10}});
      if (f == 30) Time::SetPaused(false);
      // Comes after the pushes and gets the same dt that RunFrame is about to use, since the
      // replay takes its frame lengths from the file.
      rec.BeginFrame(dt);
      return dt;
    });
    // Still open, as in a run that crashes now: every frame so far is already on disk.
    std::ifstream written(file);
    int frames = 0;
    for (std::string line; std::getline(written, line);) frames += line.find("\"dt\"") != std::string::npos;
    EXPECT_EQ(frames, 40);
  }
  ScriptedInput s = ScriptedInput::FromFile(file.string());
  EXPECT_TRUE(s.HasFrameTimes());
  run(&s, replay, [&](int) { return s.NextFrameTime().value_or(1.0f / 60); });
  // Two empty logs would compare equal, so the live run must have noted something.
  EXPECT_FALSE(live.empty());
  EXPECT_EQ(live, replay);
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace df
