#pragma once
// One run of the game, frame by frame, the same on every platform: the run's input (an input
// file, the autopilot, a recorder over either), the screenshots it was asked for, and its
// limits (--frames, --seconds, --levels). A platform drives it with one call per frame: the
// headless and desktop loops call Step until Done, the browser calls Step from its frame
// callback. Step runs Engine::RunFrame once; a load error or a crash inside a frame ends the
// run with its exit code instead of escaping to the platform.
//
// Frame times: a fixed clock (headless) gives every frame 1/fps seconds; a real clock (desktop,
// browser) takes the time the platform measured. A recording's own frame times take over on
// either clock, so a recorded run replays exactly.
//
// Lifetime: the engine, the draw target and the options outlive the runner. Input's source is
// the runner's from Begin until Finish.

#include <memory>
#include <optional>

#include "app/CommandLine.h"
#include "app/LevelCounter.h"
#include "app/ScreenshotPlan.h"

namespace df {
class Engine;
class ScriptedInput;
class InputRecorder;
}  // namespace df

namespace df::app {

class Autopilot;
class DrawTarget;

class FrameRunner {
 public:
  enum class Clock { Fixed, Real };

  FrameRunner(const Options& options, Engine& engine, Clock clock);
  ~FrameRunner();
  FrameRunner(const FrameRunner&) = delete;
  FrameRunner& operator=(const FrameRunner&) = delete;

  // Sets up the run's input and recorder. False when the run cannot start (a bad input file,
  // a record file that cannot be made; the fault is logged); exitCode() says how it ended.
  [[nodiscard]] bool Begin();

  // Where frames are drawn: every frame (a window, `everyFrame`), or only the frames a
  // screenshot is due in (offscreen). Null: nothing is drawn.
  void SetDrawTarget(DrawTarget* target, bool everyFrame);
  // Saves the next drawn frame into the data folder (the screenshot key).
  void RequestScreenshot() noexcept { keyScreenshot_ = true; }

  // True when the run has ended: a limit was reached, the game asked to quit, a recording
  // ran out, or a frame failed. Check before each Step.
  [[nodiscard]] bool Done();
  // Runs one frame. `realSeconds` is the frame time the platform measured (Clock::Real only).
  void Step(float realSeconds = 0.0f);
  // Ends the run: stops drawing, restores Input's source, and returns the exit code (a
  // screenshot not taken, or a --levels run that finished too few levels, is a failure).
  [[nodiscard]] int Finish();

  [[nodiscard]] long long frame() const noexcept { return frame_; }
  // Set when the run failed before Finish (Begin, or a frame that threw).
  [[nodiscard]] std::optional<int> exitCode() const noexcept { return failed_; }

 private:
  void Draw();

  const Options& o_;
  Engine& engine_;
  Clock clock_;
  std::unique_ptr<ScriptedInput> script_;
  std::unique_ptr<Autopilot> autopilot_;
  std::unique_ptr<InputRecorder> recorder_;
  ScreenshotPlan plan_;
  LevelCounter levels_;
  DrawTarget* target_ = nullptr;
  bool drawEveryFrame_ = false;
  bool keyScreenshot_ = false;
  // Limits: a frame count, a game time, and whether the run ends with its recording.
  std::optional<long long> frameLimit_;
  std::optional<double> timeLimit_;
  bool endsWithRecording_ = false;
  bool ended_ = false;  // a recording ran out, or the wanted levels are done
  long long frame_ = 0;
  std::optional<int> failed_;
};

}  // namespace df::app
