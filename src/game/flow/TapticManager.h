#pragma once
// Plays haptic pulses through the engine's haptics service: single pulses, trains of pulses of
// one kind with a pause after each, and two named patterns. Trains run as timed sequences of the
// manager's own object, so a train outlives the object that asked for it, and any number run
// side by side.

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/services/Haptics.h"

namespace df::game {

using HapticKind = df::HapticKind;

class TapticManager : public Component {
 public:
  // Starts a train of `count` pulses of `type`, each followed by a pause of `delay` seconds;
  // the first pulse plays inside this call. A count of 0 or less plays nothing.
  void Impact(HapticKind type, float delay, int count);
  // The train itself; callers may also start it as a sequence of this manager.
  Task _Impact(HapticKind type, float delay, int count);
  // Success: 5 LightImpact pulses 0.1 s apart; Failure: one Failure pulse; others: nothing.
  void ImpactPattern(HapticKind type);

  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }
};

}  // namespace df::game
