/*
 * Enabling and disabling a target edit one list shared by all worlds, which InWorld filters, while
 * `listed_` records whether this target is in it.
 */
#include "engine/render/SightTarget.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace df {
namespace {

// The enabled targets of every world; only the main thread touches it.
std::vector<SightTarget*>& Listed() {
  static std::vector<SightTarget*> targets;
  return targets;
}

}  // namespace

SightTarget::~SightTarget() {
  // A target destroyed while still listed would otherwise leave InWorld a dangling pointer.
  if (listed_) std::erase(Listed(), this);
}

void SightTarget::OnEnable() {
  // A repeated enable must not add a second entry, or InWorld would return the target twice.
  if (!listed_) Listed().push_back(this);
  listed_ = true;
}

void SightTarget::OnDisable() {
  if (listed_) std::erase(Listed(), this);
  listed_ = false;
}

void SightTarget::WorldPoints(std::vector<Vec3>& out) const {
  const Transform& t = transform();
  for (const Vec3& p : points) out.push_back(t.TransformPoint(p));
}

void SightTarget::InWorld(const World& world, std::vector<const SightTarget*>& out) {
  for (const SightTarget* t : Listed()) {
    // Worlds are compared by address, not by value.
    if (&t->gameObject().world() == &world) out.push_back(t);
  }
}

}  // namespace df
