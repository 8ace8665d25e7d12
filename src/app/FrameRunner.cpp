#include "app/FrameRunner.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <string>

#include "app/App.h"
#include "app/Autopilot.h"
#include "app/Backend.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/ScriptedInput.h"
#include "engine/scene/LoadError.h"
#include "engine/store/DataFolder.h"

namespace df::app {
namespace {

// Game time a headless run lasts when no limit is given.
constexpr double kDefaultHeadlessSeconds = 60.0;
// With --levels N and no other limit, a headless run gives up after this much game time per
// level: a run that cannot finish its levels ends as a failure instead of running for ever.
constexpr double kMostSecondsPerLevel = 180.0;

// How long a fixed-clock run lasts, in frames (nullopt: until quit).
std::optional<long long> FixedFrameLimit(const Options& o) {
  if (o.frames) return *o.frames;
  double seconds = o.seconds ? *o.seconds : (o.autoplay ? -1.0 : kDefaultHeadlessSeconds);
  if (!o.seconds && o.levels > 0) seconds = kMostSecondsPerLevel * o.levels;
  if (seconds < 0) return std::nullopt;
  return static_cast<long long>(std::ceil(seconds * o.fps - 1e-9));
}

// A new file name in the data folder (or the working folder when there is none).
std::filesystem::path KeyScreenshotFile() {
  static int count = 0;
  const std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
  const std::filesystem::path folder = DataFolder::PersistentDataPath();
  return folder / ("screenshot-" + std::string(stamp) + "-" + std::to_string(++count) + ".png");
}

}  // namespace

FrameRunner::FrameRunner(const Options& options, Engine& engine, Clock clock)
    : o_(options), engine_(engine), clock_(clock), plan_(options.screenshots), levels_(options.levels) {}

FrameRunner::~FrameRunner() {
  if (Input::source() == recorder_.get() || Input::source() == script_.get() ||
      Input::source() == autopilot_.get()) {
    Input::SetSource(nullptr);
  }
}

bool FrameRunner::Begin() {
  if (!o_.inputFile.empty()) {
    try {
      script_ = std::make_unique<ScriptedInput>(ScriptedInput::FromFile(o_.inputFile));
    } catch (const LoadError&) {
      failed_ = ExitCodeOfCaught();
      return false;
    }
    Input::SetSource(script_.get());
    if (o_.autoplay) Log::Info("--input given: the autopilot stays off");
  } else if (o_.autoplay) {
    autopilot_ = std::make_unique<Autopilot>(o_.steerError, o_.seed);
    Input::SetSource(autopilot_.get());  // a window's own pointer events still count
  }
  if (!o_.recordFile.empty()) {
    recorder_ = std::make_unique<InputRecorder>(o_.recordFile, Input::source());
    if (!recorder_->ok()) {
      // A bad argument, like a trace file that cannot be created.
      std::fprintf(stderr, "dudeforge: --record: cannot create %s\n", o_.recordFile.c_str());
      Input::SetSource(nullptr);
      failed_ = kExitBadInput;
      return false;
    }
    Input::SetSource(recorder_.get());
  }

  if (clock_ == Clock::Fixed) {
    // A recording carries its own frame times, so it is played as the desktop loop ran it:
    // --seconds counts game time, and with no limit given the replay ends with the recording.
    const bool replay = script_ && script_->HasFrameTimes();
    if (replay) {
      frameLimit_ = o_.frames;
      timeLimit_ = o_.seconds;
      endsWithRecording_ = !o_.frames && !o_.seconds;
    } else {
      frameLimit_ = FixedFrameLimit(o_);
    }
  } else {
    frameLimit_ = o_.frames;
    timeLimit_ = o_.seconds;
  }
  return true;
}

void FrameRunner::SetDrawTarget(DrawTarget* target, bool everyFrame) {
  target_ = target;
  drawEveryFrame_ = everyFrame;
  if (!target_) {
    engine_.hooks.draw = nullptr;
    return;
  }
  engine_.hooks.draw = [this] { Draw(); };
}

void FrameRunner::Draw() {
  // Offscreen, only the frames a screenshot is due in are drawn, so drawing costs nothing in
  // between and the run stays the run it would be without them.
  const bool due = plan_.Due(Time::frameTime());
  if (!drawEveryFrame_ && !due && !keyScreenshot_) return;
  target_->Draw(engine_.world());
  if (due) plan_.SaveDue(Time::frameTime(), *target_);
  if (keyScreenshot_) {
    keyScreenshot_ = false;
    const auto file = KeyScreenshotFile();
    std::string error;
    if (target_->SaveFrame(file, error)) {
      Log::Info("screenshot " + file.string());
    } else {
      Log::Error(error);
    }
  }
}

bool FrameRunner::Done() {
  if (failed_ || ended_) return true;
  if (frameLimit_ && frame_ >= *frameLimit_) return true;
  if (Application::quitRequested()) return true;
  if (timeLimit_ && Time::frameTime() + 1e-9 >= *timeLimit_) return true;
  return false;
}

void FrameRunner::Step(float realSeconds) {
  float dt = clock_ == Clock::Fixed ? static_cast<float>(1.0 / o_.fps) : realSeconds;
  if (script_) {
    if (auto recorded = script_->NextFrameTime()) {
      dt = *recorded;
    } else if (endsWithRecording_) {
      ended_ = true;
      return;
    }
  }
  if (recorder_) recorder_->BeginFrame(dt);
  try {
    engine_.RunFrame(dt);
  } catch (...) {
    failed_ = ExitCodeOfCaught();
  }
  ++frame_;
  if (levels_.Done()) ended_ = true;
}

int FrameRunner::Finish() {
  engine_.hooks.draw = nullptr;
  target_ = nullptr;
  Input::SetSource(nullptr);
  if (failed_) return *failed_;
  const bool shotsMissed = plan_.Finish(Time::frameTime()) != 0;
  if (clock_ == Clock::Fixed && levels_.Short() && !o_.frames && !o_.seconds && !Application::quitRequested()) {
    Log::Error("--levels " + std::to_string(o_.levels) + ": only " + std::to_string(levels_.finished()) +
               " finished in the time allowed");
    return kExitFailure;
  }
  return shotsMissed ? kExitFailure : kExitOk;
}

}  // namespace df::app
