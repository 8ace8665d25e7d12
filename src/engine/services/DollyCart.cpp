/*
 * Advances a distance along a spline by speed and frame time, wraps it to the track's length and
 * poses the object there.
 */
#include "engine/services/DollyCart.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace df {

void DollyCart::Update() {
  SplinePath* track = path.Get();
  if (!track) return;
  position += speed * Time::deltaTime();
  Place();
}

void DollyCart::Place() {
  SplinePath* track = path.Get();
  if (!track) return;
  if (const float length = track->length(); length > 0.0f) {
    position = math::Repeat(position, length);
    // Keeps position below length even if rounding in the wrap yields length itself.
    if (position >= length) position = 0.0f;
  }
  transform().SetPositionAndRotation(track->PointAt(position), track->RotationAt(position));
}

}  // namespace df
