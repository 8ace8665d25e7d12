/*
 * Plays a pulse by recording it in the current context's state, then tracing it, then passing it
 * to the motor if one is installed.
 */
#include "engine/services/Haptics.h"

#include <array>

#include "engine/core/Time.h"
#include "engine/core/Trace.h"

namespace df {

namespace {
// Indexed by the enumeration's value, so the order must follow HapticKind: MediumImpact is 5 and
// reads the sixth name.
constexpr std::array<std::string_view, 10> kNames = {
    "Selection",   "Success",     "Warning",     "Failure",    "LightImpact",
    "MediumImpact", "HeavyImpact", "RigidImpact", "SoftImpact", "None"};
// The context says None without knowing the enumeration.
static_assert(EngineContext::HapticsState{}.lastKind == HapticKind::None);
}  // namespace

void Haptics::Play(HapticKind kind) {
  EngineContext::HapticsState& s = state();
  if (!s.enabled) return;
  ++s.count;
  s.lastKind = kind;
  s.lastTime = Time::time();
  if (Trace::IsOpen()) Trace::Emit("haptic", {{"kind", std::string(KindName(kind))}});
  if (s.motor && kind != HapticKind::None) s.motor(kind);
}

std::string_view Haptics::KindName(HapticKind kind) noexcept {
  const auto i = static_cast<std::size_t>(kind);
  // A negative value casts to a huge index, so this one bound catches it too.
  return i < kNames.size() ? kNames[i] : std::string_view{};
}

}  // namespace df
