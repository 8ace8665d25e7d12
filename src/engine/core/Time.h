#pragma once
// Game time, read by components. All times are in seconds. The frame loop is the only writer.
// Inside a physics step deltaTime() reads as the fixed step.

#include <cstdint>

namespace df {

class Time {
 public:
  // The physics step, in seconds. Fixed: the game is tuned for it.
  static constexpr float kFixedStep = 0.02f;
  // The most game time one frame may advance by physics steps (a long hitch is not replayed).
  static constexpr float kMaxStepTimePerFrame = 0.333f;

  [[nodiscard]] static float deltaTime() { return inFixedStep_ ? kFixedStep : deltaTime_; }
  [[nodiscard]] static float fixedDeltaTime() { return kFixedStep; }
  // Seconds of game time since the app started, at the start of this frame (or of this physics
  // step while inside one).
  [[nodiscard]] static double time() { return inFixedStep_ ? fixedTime_ : time_; }
  // The start of this frame in game seconds, also inside a physics step. Deadlines (waits,
  // delayed destruction) are kept on this clock, the one the frame checks them against.
  [[nodiscard]] static double frameTime() { return time_; }
  // Frames begun since the app started; the first frame is 1.
  [[nodiscard]] static std::int64_t frameCount() { return frameCount_; }
  [[nodiscard]] static bool inFixedStep() { return inFixedStep_; }

  // While paused, game time stands still: frames still run (input, the UI and whatever
  // serves the paused screen), but time(), physics, timed sequences and LateUpdate wait, and
  // deltaTime() reads 0. The game pauses and resumes; the frame loop may idle while paused.
  static void SetPaused(bool paused) { paused_ = paused; }
  [[nodiscard]] static bool paused() { return paused_; }
  // The real duration of this frame in seconds, also while paused (fades of the paused
  // screen, sound).
  [[nodiscard]] static float unscaledDeltaTime() { return unscaledDeltaTime_; }

  // The frame rate the desktop loop aims at (-1: as fast as the display allows). Headless runs
  // keep their fixed frame time whatever this says.
  static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  [[nodiscard]] static int targetFrameRate() { return targetFrameRate_; }

  // Back to the state at app start; for tests and a fresh engine.
  static void Reset();
  // How many times Reset ran: with frameCount(), names a frame across resets.
  [[nodiscard]] static unsigned resetCount() { return resets_; }

 private:
  friend class Engine;
  static inline float deltaTime_ = 0.0f;
  static inline double time_ = 0.0;
  static inline double fixedTime_ = 0.0;
  static inline std::int64_t frameCount_ = 0;
  static inline bool inFixedStep_ = false;
  static inline bool paused_ = false;
  static inline float unscaledDeltaTime_ = 0.0f;
  static inline int targetFrameRate_ = -1;
  static inline unsigned resets_ = 0;
};

}  // namespace df
