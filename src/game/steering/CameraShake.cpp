/*
 * Runs a shake as a countdown between two states. OnEnable captures the resting position,
 * ShakeCamera arms the countdown, and Update scatters the object around that position until the
 * time is used up.
 */
#include "game/steering/CameraShake.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace df::game {

void CameraShake::OnEnable() { originalPos = transform().localPosition(); }

void CameraShake::ShakeCamera(float duration, float amount) {
  SetEnabled(true);
  // A NaN duration would never run down: treat it as no shake.
  shakeDuration = std::isnan(duration) ? 0.0f : duration;
  shakeAmount = std::isfinite(amount) ? amount : 0.0f;
  shaketrue = true;
}

void CameraShake::Update() {
  if (!shaketrue) return;
  if (shakeDuration <= 0.0f) {
    transform().SetLocalPosition(originalPos);
    shaketrue = false;
    SetEnabled(false);
    return;
  }
  // The offset is added to the resting position, not to the current one, so displacements do not
  // add up from frame to frame.
  transform().SetLocalPosition(originalPos + Random::insideUnitSphere() * shakeAmount);
  const float rate = decreaseFactor > 0.0f && std::isfinite(decreaseFactor) ? decreaseFactor : 1.0f;
  shakeDuration -= Time::deltaTime() * rate;
}

}  // namespace df::game
