#pragma once
// Small components of the showcase scene and the app test fixtures, which soak tests drive:
// a spinner, and a stamp that writes the frame number into the store.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace df::app {

// Turns its object about its own axis at `degreesPerSecond`.
class Spinner : public Component {
 public:
  Vec3 axis{0, 1, 0};
  float degreesPerSecond = 90.0f;
  void Update() override;
};

// Writes the current frame number under the keys "<prefix>0" … "<prefix>(keys-1)" every frame,
// so that a store read after a crash shows whether one frame's writes landed together.
class FrameStamp : public Component {
 public:
  int keys = 0;
  std::string prefix = "Stamp";
  void Update() override;
};

void RegisterDemoComponents();

}  // namespace df::app
