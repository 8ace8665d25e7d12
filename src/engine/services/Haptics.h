#pragma once
// The haptics service: plays one pulse of a kind. Every pulse is counted, remembered (its kind
// and the game time it played at) and written to the trace as a `haptic` {kind} event. A
// platform with a vibration motor (a phone's browser) installs it with SetMotor, and the pulse
// is played on it; without one (desktop, headless) the renderer reads lastKind() and
// lastPulseTime() to draw a brief on-screen cue after each pulse instead.
//
// Threads: main thread only. The state is the current EngineContext's.

#include <cstdint>
#include <string_view>

#include "engine/core/EngineContext.h"

namespace df {

// The kinds of pulse the service plays. None plays nothing but is still counted and traced,
// as a request.
enum class HapticKind : std::int32_t {
  Selection = 0,
  Success = 1,
  Warning = 2,
  Failure = 3,
  LightImpact = 4,
  MediumImpact = 5,
  HeavyImpact = 6,
  RigidImpact = 7,
  SoftImpact = 8,
  None = 9,
};

class Haptics {
 public:
  // Plays one pulse of `kind` now. While switched off (the player's vibration setting) a
  // pulse is not played, counted, shown or traced at all.
  static void Play(HapticKind kind);

  // The player's vibration setting; on by default.
  static void SetEnabled(bool on) noexcept { state().enabled = on; }
  [[nodiscard]] static bool enabled() noexcept { return state().enabled; }
  // The screen cue that stands for a pulse is drawn as a soft, low-contrast pulse instead of a
  // bright flash (the player's reduce-flashing setting); the renderer reads it.
  static void SetSoftCue(bool soft) noexcept { state().softCue = soft; }
  [[nodiscard]] static bool softCue() noexcept { return state().softCue; }

  // Pulses played since start (or the last Reset).
  [[nodiscard]] static std::int64_t pulseCount() noexcept { return state().count; }
  // The kind of the last pulse; None before the first.
  [[nodiscard]] static HapticKind lastKind() noexcept { return state().lastKind; }
  // Game seconds (Time::time()) at which the last pulse played; negative before the first.
  [[nodiscard]] static double lastPulseTime() noexcept { return state().lastTime; }

  // The platform's vibration motor, called with each pulse's kind; null (the default) for none.
  using Motor = void (*)(HapticKind kind);
  static void SetMotor(Motor motor) noexcept { state().motor = motor; }
  [[nodiscard]] static bool hasMotor() noexcept { return state().motor != nullptr; }

  // The kind's name ("MediumImpact"); "" for a value outside the enumeration.
  [[nodiscard]] static std::string_view KindName(HapticKind kind) noexcept;


 private:
  [[nodiscard]] static EngineContext::HapticsState& state() noexcept {
    return EngineContext::Current().haptics;
  }
};

}  // namespace df
