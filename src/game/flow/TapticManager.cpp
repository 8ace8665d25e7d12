#include "game/flow/TapticManager.h"

namespace df::game {

namespace {
constexpr int kSuccessPulses = 5;
constexpr float kSuccessPause = 0.1f;
}  // namespace

void TapticManager::Impact(HapticKind type, float delay, int count) {
  StartCoroutine(_Impact(type, delay, count));
}

Task TapticManager::_Impact(HapticKind type, float delay, int count) {
  // The pause follows every pulse, the last one included: a train lasts count × delay.
  for (int pulse = 0; pulse < count; ++pulse) {
    Haptics::Play(type);
    co_await WaitSeconds(delay);
  }
}

void TapticManager::ImpactPattern(HapticKind type) {
  switch (type) {
    case HapticKind::Success: Impact(HapticKind::LightImpact, kSuccessPause, kSuccessPulses); break;
    case HapticKind::Failure: Impact(HapticKind::Failure, 0.0f, 1); break;
    default: break;
  }
}

}  // namespace df::game
