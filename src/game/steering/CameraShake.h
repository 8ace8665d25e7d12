#pragma once
// CameraShake jolts this object (a camera) around its resting local position. ShakeCamera
// enables the component and starts a shake: every frame the object stands at the resting
// position plus a random point inside a sphere of radius `amount`, while the remaining duration
// runs down by frame time × decreaseFactor. When it reaches 0 the object returns to rest and
// the component disables itself, so the next shake takes the resting position afresh; a shake
// started during another restarts duration and amount and keeps the resting position.
//
// Units: world units for displacements; the duration is in run-down units (seconds when
// decreaseFactor is 1). Works each frame while a shake is under way.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace df::game {

class CameraShake : public Component {
 public:
  // Run-down per second of frame time. A setting of 0 or less would make a shake endless, so
  // it reads as 1.
  float decreaseFactor = 1.0f;
  bool shaketrue = false;       // a shake is under way

  // Starts a shake of `duration` and largest displacement `amount`. Controls and animation
  // events, which pass at most one argument, bind Shake, which uses the two defaults below.
  void ShakeCamera(float duration, float amount);
  void Shake() { ShakeCamera(defaultDuration, defaultAmount); }
  float defaultDuration = 0.5f;  // for Shake
  float defaultAmount = 0.2f;    // for Shake

  void OnEnable() override;
  void Update() override;

  [[nodiscard]] float remaining() const noexcept { return shakeDuration; }
  [[nodiscard]] Vec3 restingPosition() const noexcept { return originalPos; }

 private:
  float shakeDuration = 0.0f;
  float shakeAmount = 0.0f;
  Vec3 originalPos{0, 0, 0};
};

}  // namespace df::game
