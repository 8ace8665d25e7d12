/*
 * Stores each node's pose relative to its parent and derives world values by walking up the parent
 * chain. World position, rotation and matrix are cached along with the write count at which they
 * were computed. World setters convert their argument to local values and then report the change,
 * and SetParent uses those setters to hold an object in place while its parent changes.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace df {

Transform::~Transform() {
  if (listener_) listener_->Gone(listenerToken_);
}

bool Transform::Listen(Listener* listener, int token) noexcept {
  // One listener at a time: a second one is refused until the first is cleared with null, while
  // the same listener may call again to change its token.
  if (listener && listener_ && listener_ != listener) return false;
  listener_ = listener;
  listenerToken_ = listener ? token : 0;
  return true;
}

Vec3 Transform::position() const {
  if (!parent_) return localPosition_;
  if (!UnchangedSince(positionAt_)) {
    worldPosition_ = parent_->TransformPoint(localPosition_);
    positionAt_ = writeCount_;
  }
  return worldPosition_;
}

Quat Transform::rotation() const {
  if (!parent_) return localRotation_;
  if (!UnchangedSince(rotationAt_)) {
    // Normalised at each level so that rounding errors do not build up down a deep hierarchy.
    worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
    rotationAt_ = writeCount_;
  }
  return worldRotation_;
}

Vec3 Transform::lossyScale() const {
  // Multiplies the scales axis by axis and ignores rotations, so under a rotated, unevenly scaled
  // parent this is an approximation.
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(Vec3 p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Touched();
}

void Transform::SetRotation(Quat q) {
  q = glm::normalize(q);
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
  Touched();
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
  SetPosition(p);
  SetRotation(q);
}

Mat4 Transform::localToWorldMatrix() const {
  if (UnchangedSince(matrixAt_)) return worldMatrix_;
  // Scale applies first, then rotation, then translation. TransformPoint uses the same order and
  // InverseTransformPoint undoes it backwards, so the three must change together.
  Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
               glm::scale(Mat4(1.0f), localScale_);
  worldMatrix_ = parent_ ? parent_->localToWorldMatrix() * local : local;
  matrixAt_ = writeCount_;
  return worldMatrix_;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec3 p = localPosition_ + localRotation_ * (localScale_ * local);
  return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  const Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
  const Vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
  // An axis scaled to 0 has no inverse; it yields 0 rather than infinity or NaN. Otherwise, for an
  // unrotated root at x = 10 with scale 2, world x = 16 becomes (16 - 10) / 2 = 3.
  auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
  return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
          safeDiv(unrotated.z, localScale_.z)};
}

Vec3 Transform::InverseTransformDirection(Vec3 world) const {
  return glm::inverse(rotation()) * world;
}

void Transform::Translate(Vec3 delta, Space space) {
  if (space == Space::Self) delta = TransformDirection(delta);
  SetPosition(position() + delta);
}

void Transform::Rotate(Vec3 eulerDegrees, Space space) {
  const Quat r = math::Euler(eulerDegrees);
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes; on the left, as below, about the
    // world's.
    SetLocalRotation(localRotation_ * r);
  } else {
    SetRotation(r * rotation());
  }
}

void Transform::Rotate(Vec3 axis, float degrees, Space space) {
  const Quat r = math::AngleAxis(degrees, axis);
  if (space == Space::Self) {
    SetLocalRotation(localRotation_ * r);
  } else {
    SetRotation(r * rotation());
  }
}

void Transform::LookAt(Vec3 worldTarget, Vec3 worldUp) {
  const Vec3 dir = worldTarget - position();
  // A target at the object's own position gives no direction, so the rotation is kept.
  if (glm::length(dir) < 1e-9f) return;
  SetRotation(math::LookRotation(dir, worldUp));
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty() && at) {
    const auto slash = path.find('/');
    // Takes one name per pass: "a/b" looks for "a" among the children, then "b" among the children
    // of that match. The first child with the name wins and later namesakes are not tried.
    const std::string_view head = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : at->children_) {
      if (c->gameObject().name == head) {
        next = c;
        break;
      }
    }
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  // An empty path never leaves this node and returns null, not the node itself.
  return const_cast<Transform*>(at == this ? nullptr : at);
}

Transform& Transform::root() noexcept {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

bool Transform::IsChildOf(const Transform& other) const noexcept {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &other) return true;
  }
  return false;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  const auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && World::IsDying(parent->gameObject())) {
    Log::Error("cannot parent '" + gameObject().name + "' under '" + parent->gameObject().name +
               "': it is being destroyed");
    return;
  }
  // IsChildOf also counts the node itself, so this refuses self-parenting too. A cycle would make
  // root() and the other walks up the chain endless.
  if (parent && parent->IsChildOf(*this)) {
    Log::Error("cannot parent '" + gameObject().name + "' under its own child '" +
               parent->gameObject().name + "'");
    return;
  }
  // Read before the links change, because afterwards these calls would answer for the new parent.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();
  if (parent_) {
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  // The local values are the same but now mean a different world pose, so this counts as a change
  // even when worldPositionStays is false.
  Touched();
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
    // Unlike the division in InverseTransformPoint, a zero parent scale keeps the world value as
    // the local one. Normally world scale 6 under parent scale 2 gives local 3.
    auto safeDiv = [](float a, float b) { return b == 0.0f ? a : a / b; };
    localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y),
                   safeDiv(worldScale.z, ps.z)};
    Written();
  }
  // Comes last, so the owner is told once links and pose are final; refused or unchanged parents
  // return earlier and skip it.
  gameObject().OnParentChanged();
}

}  // namespace df
