/*
 * Moves the demo components on by one frame from the engine's Time, and registers their fields
 * under names with the Registry.
 */
#include "app/Demo.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/Registry.h"
#include "engine/store/Prefs.h"

namespace df::app {

void Spinner::Update() { transform().Rotate(axis, degreesPerSecond * Time::deltaTime()); }

void FrameStamp::Update() {
  // Read once, so all keys of a frame get the same number: with `keys` 2, Stamp0 and Stamp1.
  const auto frame = static_cast<std::int32_t>(Time::frameCount());
  for (int i = 0; i < keys; ++i) Prefs::SetInt(prefix + std::to_string(i), frame);
}

void RegisterDemoComponents() {
  Registry::Class<Spinner>("Spinner")
      .Field("axis", &Spinner::axis)
      .Field("degreesPerSecond", &Spinner::degreesPerSecond);
  Registry::Class<FrameStamp>("FrameStamp")
      .Field("keys", &FrameStamp::keys)
      .Field("prefix", &FrameStamp::prefix);
}

}  // namespace df::app
