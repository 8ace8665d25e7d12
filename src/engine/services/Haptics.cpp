#include "engine/services/Haptics.h"

#include <array>

#include "engine/core/Time.h"
#include "engine/core/Trace.h"

namespace df {

namespace {
constexpr std::array<std::string_view, 10> kNames = {
    "Selection",   "Success",     "Warning",     "Failure",    "LightImpact",
    "MediumImpact", "HeavyImpact", "RigidImpact", "SoftImpact", "None"};
}  // namespace

void Haptics::Play(HapticKind kind) {
  if (!enabled_) return;
  ++count_;
  lastKind_ = kind;
  lastTime_ = Time::time();
  if (Trace::IsOpen()) Trace::Emit("haptic", {{"kind", std::string(KindName(kind))}});
  if (motor_ && kind != HapticKind::None) motor_(kind);
}

std::string_view Haptics::KindName(HapticKind kind) noexcept {
  const auto i = static_cast<std::size_t>(kind);
  return i < kNames.size() ? kNames[i] : std::string_view{};
}

void Haptics::Reset() noexcept {
  count_ = 0;
  lastKind_ = HapticKind::None;
  lastTime_ = -1.0;
  enabled_ = true;
  softCue_ = false;
}

}  // namespace df
