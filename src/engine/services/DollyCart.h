#pragma once
// A cart that rides a track: each frame it moves `speed` × frame time along its path and puts
// its object on the path at `position`, facing along it (SplinePath::PointAt / RotationAt).
// Cameras ride it by following its object. Speed may be changed at any time, negative to go
// back; 0 parks the cart where it is (still placed on the track each frame, so a moved track
// carries it along). Past either end the looping end rule applies, and `position` is kept
// within [0, length) so it never loses precision. Without a path the cart does nothing.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/services/SplinePath.h"

namespace df {

class DollyCart : public Component {
 public:
  Ref<SplinePath> path;   // the track
  float speed = 0.0f;     // world units per second along the track
  float position = 0.0f;  // world units from the track's start

  void Update() override;
  // Puts the object on the track at `position` now, without moving along it.
  void Place();
};

}  // namespace df
