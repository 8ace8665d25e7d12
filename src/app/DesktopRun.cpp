#include "app/DesktopRun.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <optional>
#include <thread>

#include "app/App.h"
#include "app/Autopilot.h"
#include "app/Backend.h"
#include "app/LevelCounter.h"
#include "app/ScreenshotPlan.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/ScriptedInput.h"
#include "engine/store/DataFolder.h"

namespace df::app {
namespace {

using Clock = std::chrono::steady_clock;

// The game's screen space while a run is recorded: the size a headless replay has.
constexpr Vec2 kRecordedScreenSize{540.0f, 960.0f};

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

bool VsyncPaces(int targetFps, int refreshHz) {
  return targetFps <= 0 || refreshHz <= 0 || refreshHz <= targetFps + 1;
}

int RunDesktop(const Options& o, Engine& engine, DesktopWindow& window) {
  std::string error;
  std::optional<ScriptedInput> script;
  Autopilot autopilot(o.steerError, o.seed);
  if (!o.inputFile.empty()) {
    script = ScriptedInput::FromFile(o.inputFile);  // a LoadError ends the run with code 2
    Input::SetSource(&*script);
  } else if (o.autoplay) {
    Input::SetSource(&autopilot);  // the window's own pointer events still count
  }
  std::unique_ptr<InputRecorder> recorder;
  if (!o.recordFile.empty()) {
    recorder = std::make_unique<InputRecorder>(o.recordFile, Input::source());
    if (!recorder->ok()) {
      Log::Error("cannot create the record file " + o.recordFile);
      Input::SetSource(nullptr);
      return kExitFailure;
    }
    Input::SetSource(recorder.get());
    window.PinScreenSize(kRecordedScreenSize);
  }

  ScreenshotPlan plan(o.screenshots);
  bool keyScreenshot = false;
  engine.hooks.draw = [&] {
    window.Draw(engine.world());
    if (plan.Due(Time::frameTime())) plan.SaveDue(Time::frameTime(), window);
    if (keyScreenshot) {
      keyScreenshot = false;
      const auto file = KeyScreenshotFile();
      if (window.SaveFrame(file, error)) {
        Log::Info("screenshot " + file.string());
      } else {
        Log::Error(error);
      }
    }
  };

  const std::optional<long long> frameLimit = o.frames;
  const std::optional<double> timeLimit = o.seconds;
  // The game sets its frame rate when its scene loads, after the first frames: vsync is
  // decided again whenever the target changes.
  std::optional<int> vsyncTarget;
  LevelCounter levels(o.levels);
  Clock::time_point last = Clock::now();
  bool first = true;
  for (long long frame = 0; !frameLimit || frame < *frameLimit; ++frame) {
    const DesktopWindow::Requests requests = window.PollEvents();
    if (requests.quit) Application::Quit();
    keyScreenshot = keyScreenshot || requests.screenshot;
    if (Application::quitRequested()) break;
    if (timeLimit && Time::frameTime() + 1e-9 >= *timeLimit) break;

    // The frame cap: a frame starts no sooner than one period after the last one. With vsync
    // the swap has already waited that long, so this never sleeps (a slack of half a
    // millisecond keeps it from missing the next refresh).
    const int target = Time::targetFrameRate();
    if (vsyncTarget != target) {
      vsyncTarget = target;
      window.SetVsync(VsyncPaces(target, window.refreshRate()));
    }
    if (target > 0 && !first) {
      const auto period = std::chrono::duration<double>(1.0 / target) - std::chrono::microseconds(500);
      const auto earliest = last + std::chrono::duration_cast<Clock::duration>(period);
      if (Clock::now() < earliest) std::this_thread::sleep_until(earliest);
    }
    const Clock::time_point start = Clock::now();
    float dt = first ? 1.0f / static_cast<float>(target > 0 ? target : 60)
                     : std::chrono::duration<float>(start - last).count();
    dt = std::clamp(dt, kMinDesktopFrameTime, kMaxDesktopFrameTime);
    if (script) {
      if (auto recorded = script->NextFrameTime()) dt = *recorded;
    }
    first = false;
    last = start;
    if (recorder) recorder->BeginFrame(dt);
    engine.RunFrame(dt);
    window.Present();
    if (levels.Done()) break;
  }
  engine.hooks.draw = nullptr;
  Input::SetSource(nullptr);
  return plan.Finish(Time::frameTime()) == 0 ? kExitOk : kExitFailure;
}

}  // namespace df::app
