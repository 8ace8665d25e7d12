#include "game/obstacles/Rotation.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace df::game {

void Rotation::LateUpdate() {
  const float degrees = static_cast<float>(speed) * Time::deltaTime() * (reverse ? -1.0f : 1.0f);
  Transform& t = transform();
  // Turning about the own axes composes each turn after the previous ones.
  if (x) t.Rotate(math::kRight, degrees, Space::Self);
  if (y) t.Rotate(math::kUp, degrees, Space::Self);
  if (z) t.Rotate(math::kForward, degrees, Space::Self);
}

}  // namespace df::game
