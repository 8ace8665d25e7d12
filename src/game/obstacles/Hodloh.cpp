/*
 * Steps the prop towards its target on the ground plane and restarts it on arrival.
 */
#include "game/obstacles/Hodloh.h"

#include <glm/geometric.hpp>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace df::game {

void Hodloh::Update() {
  Transform* start = start_pos.Get();
  Transform* target = target_pos.Get();
  if (!start || !target) return;
  Transform& self = transform();
  const Vec3 here = self.position();
  // Taking the prop's own height keeps the arrival test free of any height difference, which would
  // otherwise prevent arrival.
  const Vec3 goal{target->position().x, here.y, target->position().z};
  const Vec3 next = math::MoveTowards(here, goal, speed * Time::deltaTime());
  if (glm::distance(next, goal) < kArrival) {
    self.SetPosition({start->position().x, here.y, start->position().z});
  } else {
    self.SetPosition(next);
  }
}

}  // namespace df::game
