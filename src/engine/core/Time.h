#pragma once
// Game time, read by components. All times are in seconds. The frame loop is the only writer.
// Inside a physics step deltaTime() reads as the fixed step.

#include <cstdint>

#include "engine/core/EngineContext.h"

namespace df {

class Time {
 public:
  // The physics step, in seconds. Fixed: the game is tuned for it.
  static constexpr float kFixedStep = 0.02f;
  // The most game time one frame may advance by physics steps (a long hitch is not replayed).
  static constexpr float kMaxStepTimePerFrame = 0.333f;

  [[nodiscard]] static float deltaTime() {
    const auto& t = state();
    return t.inFixedStep ? kFixedStep : t.deltaTime;
  }
  [[nodiscard]] static float fixedDeltaTime() { return kFixedStep; }
  // Seconds of game time since the app started, at the start of this frame (or of this physics
  // step while inside one).
  [[nodiscard]] static double time() {
    const auto& t = state();
    return t.inFixedStep ? t.fixedTime : t.time;
  }
  // The start of this frame in game seconds, also inside a physics step. Deadlines (waits,
  // delayed destruction) are kept on this clock, the one the frame checks them against.
  [[nodiscard]] static double frameTime() { return state().time; }
  // Frames begun since the app started; the first frame is 1.
  [[nodiscard]] static std::int64_t frameCount() { return state().frameCount; }
  [[nodiscard]] static bool inFixedStep() { return state().inFixedStep; }

  // While paused, game time stands still: frames still run (input, the UI and whatever
  // serves the paused screen), but time(), physics, timed sequences and LateUpdate wait, and
  // deltaTime() reads 0. The game pauses and resumes; the frame loop may idle while paused.
  static void SetPaused(bool paused) { state().paused = paused; }
  [[nodiscard]] static bool paused() { return state().paused; }
  // The real duration of this frame in seconds, also while paused (fades of the paused
  // screen, sound).
  [[nodiscard]] static float unscaledDeltaTime() { return state().unscaledDeltaTime; }

  // The frame rate the desktop loop aims at (-1: as fast as the display allows). Headless runs
  // keep their fixed frame time whatever this says.
  static void SetTargetFrameRate(int fps) { state().targetFrameRate = fps; }
  [[nodiscard]] static int targetFrameRate() { return state().targetFrameRate; }

  // Different for each EngineContext of the process: with frameCount(), names one frame of
  // one run wherever a cache outlives a run.
  [[nodiscard]] static unsigned resetCount() { return state().epoch; }

 private:
  friend class Engine;
  [[nodiscard]] static EngineContext::TimeState& state() noexcept {
    return EngineContext::Current().time;
  }
};

}  // namespace df
