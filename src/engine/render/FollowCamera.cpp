#include "engine/render/FollowCamera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace df {
namespace {

// The enabled follow cameras of every world. Only the main thread touches it. Cameras leave it
// on OnDisable, which destruction always runs for an enabled component, and on destruction.
std::vector<FollowCamera*>& Enabled() {
  static std::vector<FollowCamera*> cameras;
  return cameras;
}
std::uint64_t gEnableCount = 0;

Quat Heading(const Transform& t) {
  Vec3 forward = t.rotation() * math::kForward;
  forward.y = 0.0f;
  if (glm::length(forward) < 1e-6f) return math::kIdentity;  // looking straight up or down
  return math::LookRotation(forward, math::kUp);
}

}  // namespace

FollowCamera::FollowCamera(const FollowCamera& other)
    : Component(other),
      follow(other.follow),
      lookAt(other.lookAt),
      offset(other.offset),
      offsetSpace(other.offsetSpace),
      damping(other.damping),
      priority(other.priority) {}

FollowCamera::~FollowCamera() {
  if (listed_) std::erase(Enabled(), this);
}

void FollowCamera::OnEnable() {
  enabledAt_ = ++gEnableCount;
  if (!listed_) {
    Enabled().push_back(this);
    listed_ = true;
  }
}

void FollowCamera::OnDisable() {
  if (listed_) std::erase(Enabled(), this);
  listed_ = false;
}

FollowCamera* FollowCamera::Live(const World& world) {
  FollowCamera* best = nullptr;
  for (FollowCamera* c : Enabled()) {
    if (&c->gameObject().world() != &world) continue;
    if (!best || c->priority > best->priority ||
        (c->priority == best->priority && c->enabledAt_ > best->enabledAt_)) {
      best = c;
    }
  }
  return best;
}

Vec3 FollowCamera::Goal() const {
  const Transform* target = follow.Get();
  if (!target) return transform().position();
  const Vec3 shift = offsetSpace == OffsetSpace::TargetYaw ? Heading(*target) * offset : offset;
  return target->position() + shift;
}

void FollowCamera::UpdateView(float deltaTime, bool cut) {
  Transform& self = transform();
  const Vec3 goal = Goal();
  Vec3 position = goal;
  if (!cut && damping > 0.0f && deltaTime >= 0.0f) {
    // Exponential approach: the same trail whatever the frame rate.
    position = goal + (self.position() - goal) * std::exp(-deltaTime / damping);
  }
  self.SetPosition(position);
  if (const Transform* target = lookAt.Get()) {
    const Vec3 toTarget = target->position() - position;
    if (glm::length(toTarget) > 1e-6f) self.SetRotation(math::LookRotation(toTarget, math::kUp));
  }
}

}  // namespace df
