#include "app/DesktopRun.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "app/Backend.h"
#include "app/FrameRunner.h"
#include "app/Session.h"
#include "app/WindowPlacement.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"

namespace df::app {
namespace {

using Clock = std::chrono::steady_clock;

// The game's screen space while a run is recorded: the size a headless replay has.
constexpr Vec2 kRecordedScreenSize{540.0f, 960.0f};
// Longest sleep of the paused loop between looks, in milliseconds.
constexpr int kPausedWaitMs = 250;

}  // namespace

bool VsyncPaces(int targetFps, int refreshHz) {
  return targetFps <= 0 || refreshHz <= 0 || refreshHz <= targetFps + 1;
}

int RunDesktop(const Options& o, Session& session, DesktopWindow& window) {
  FrameRunner runner(o, session.engine(), FrameRunner::Clock::Real);
  if (!runner.Begin()) return runner.Finish();
  if (!o.recordFile.empty()) window.PinScreenSize(kRecordedScreenSize);
  // The window goes back where the player left it (once the store is open).
  if (const std::optional<WindowPlacement> stored = StoredPlacement()) {
    window.Place(FitPlacement(*stored, window.displays()));
  }
  runner.SetDrawTarget(&window, true);

  // The game sets its frame rate when its scene loads, after the first frames: vsync is
  // decided again whenever the target changes.
  std::optional<int> vsyncTarget;
  Clock::time_point last = Clock::now();
  bool first = true;
  for (;;) {
    // Paused, the game changes only on input: sleep until an event comes (or a while passes,
    // so a quit asked from outside is still seen), and run no frame without one.
    if (Time::paused() && !first && !window.WaitEvents(kPausedWaitMs) && !Application::quitRequested()) {
      continue;
    }
    const DesktopWindow::Requests requests = window.PollEvents();
    if (requests.quit) Application::Quit();
    if (requests.screenshot) runner.RequestScreenshot();
    if (runner.Done()) break;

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
    const float dt = first ? 1.0f / static_cast<float>(target > 0 ? target : 60)
                           : std::chrono::duration<float>(start - last).count();
    first = false;
    last = start;
    runner.Step(std::clamp(dt, kMinDesktopFrameTime, kMaxDesktopFrameTime));
    window.Present();
  }
  if (runner.exitCode()) session.FrameFailed();
  StorePlacement(window.placement());
  return runner.Finish();
}

}  // namespace df::app
