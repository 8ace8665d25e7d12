#pragma once
// Where a GameObject is: local position, rotation and scale relative to its parent, and its
// place in the hierarchy. World values are derived on demand from the chain of parents; the
// world matrix, position and rotation are kept once worked out and reused while nothing on the
// way to the root has been written since (the same arithmetic either way, so a kept value is
// the one a fresh walk would give, bit for bit).
// Every GameObject has exactly one Transform, its first component. Positions are world units,
// angles degrees. Parenting never changes ownership: the World owns every GameObject.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace df {

enum class Space { World, Self };

class Transform final : public Component {
 public:
  // Hears of changes to one transform, so that a watcher (the physics world) need not compare
  // every transform it follows each step. Told of every write of the local values or the
  // parent (also of a write that keeps the value), and of the transform's end; never stored
  // past Gone. Main thread only.
  class Listener {
   public:
    virtual void Moved(int token) noexcept = 0;
    virtual void Gone(int token) noexcept = 0;

   protected:
    ~Listener() = default;
  };

  Transform() = default;
  Transform(const Transform&) = delete;
  ~Transform() override;

  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }

  // One listener at a time: false (and nothing changes) when another one listens already.
  // nullptr stops the current one.
  bool Listen(Listener* listener, int token) noexcept;
  [[nodiscard]] const Listener* listener() const noexcept { return listener_; }

  // Local values (relative to the parent).
  [[nodiscard]] Vec3 localPosition() const noexcept { return localPosition_; }
  [[nodiscard]] Quat localRotation() const noexcept { return localRotation_; }
  [[nodiscard]] Vec3 localScale() const noexcept { return localScale_; }
  [[nodiscard]] Vec3 localEulerAngles() const { return math::EulerAngles(localRotation_); }
  void SetLocalPosition(Vec3 p) noexcept {
    localPosition_ = p;
    Touched();
  }
  void SetLocalRotation(Quat q) noexcept {
    localRotation_ = glm::normalize(q);
    Touched();
  }
  void SetLocalScale(Vec3 s) noexcept {
    localScale_ = s;
    Touched();
  }
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(math::Euler(degrees)); }

  // World values.
  [[nodiscard]] Vec3 position() const;
  [[nodiscard]] Quat rotation() const;
  [[nodiscard]] Vec3 eulerAngles() const { return math::EulerAngles(rotation()); }
  [[nodiscard]] Vec3 lossyScale() const;
  void SetPosition(Vec3 p);
  void SetRotation(Quat q);
  void SetEulerAngles(Vec3 degrees) { SetRotation(math::Euler(degrees)); }
  void SetPositionAndRotation(Vec3 p, Quat q);

  [[nodiscard]] Vec3 forward() const { return rotation() * math::kForward; }
  [[nodiscard]] Vec3 right() const { return rotation() * math::kRight; }
  [[nodiscard]] Vec3 up() const { return rotation() * math::kUp; }

  [[nodiscard]] Mat4 localToWorldMatrix() const;
  [[nodiscard]] Mat4 worldToLocalMatrix() const;
  [[nodiscard]] Vec3 TransformPoint(Vec3 local) const;
  [[nodiscard]] Vec3 InverseTransformPoint(Vec3 world) const;
  [[nodiscard]] Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
  [[nodiscard]] Vec3 InverseTransformDirection(Vec3 world) const;

  void Translate(Vec3 delta, Space space = Space::Self);
  // Rotates by Euler angles (degrees) about the own axes (Self) or the world's.
  void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
  void Rotate(Vec3 axis, float degrees, Space space = Space::Self);
  void LookAt(Vec3 worldTarget, Vec3 worldUp = math::kUp);

  // The count of transform writes so far, and whether this transform's world values are as
  // they were when the count stood at `count` (no write on the way to the root since; 0: never).
  // For keeping something worked out from a world pose until the pose changes.
  [[nodiscard]] static std::uint64_t writeCount() noexcept { return writeCount_; }
  [[nodiscard]] bool UnchangedSince(std::uint64_t count) const noexcept {
    if (count == 0) return false;
    for (const Transform* t = this; t; t = t->parent_) {
      if (t->written_ > count) return false;
    }
    return true;
  }

  // Whether this transform's own local values and parent are unwritten since the count stood
  // at `count` (0: never); its parents may have changed.
  [[nodiscard]] bool LocalUnchangedSince(std::uint64_t count) const noexcept { return count != 0 && written_ <= count; }
  // Hierarchy.
  [[nodiscard]] Transform* parent() const noexcept { return parent_; }
  [[nodiscard]] const std::vector<Transform*>& children() const noexcept { return children_; }
  [[nodiscard]] int childCount() const noexcept { return static_cast<int>(children_.size()); }
  [[nodiscard]] Transform* GetChild(int index) const;
  // The direct child with this name, or a path "a/b/c" of names below this transform.
  [[nodiscard]] Transform* Find(std::string_view path) const;
  [[nodiscard]] Transform& root() noexcept;
  [[nodiscard]] bool IsChildOf(const Transform& other) const noexcept;
  [[nodiscard]] int GetSiblingIndex() const;
  // Reparents. With worldPositionStays the world pose is kept; otherwise the local values are.
  // A parent that is this transform or one of its children is refused (a cycle).
  void SetParent(Transform* parent, bool worldPositionStays = true);

 private:
  void Touched() noexcept {
    Written();
    if (listener_) listener_->Moved(listenerToken_);
  }
  // Every write of a transform's local values or parent takes the next count. A world value
  // worked out when the count stood at N still holds while no transform from this one up to
  // the root was written after N. Main thread only, like the rest of the scene.
  void Written() noexcept { written_ = ++writeCount_; }
  static inline std::uint64_t writeCount_ = 1;

  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_ = math::kIdentity;
  Vec3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Listener* listener_ = nullptr;
  int listenerToken_ = 0;
  std::uint64_t written_ = 0;
  // The kept world values and the write count each was worked out at (0: none yet).
  mutable std::uint64_t matrixAt_ = 0, positionAt_ = 0, rotationAt_ = 0;
  mutable Mat4 worldMatrix_{1.0f};
  mutable Quat worldRotation_ = math::kIdentity;
  mutable Vec3 worldPosition_{0, 0, 0};
};

}  // namespace df

// GameObject templates that need the whole Transform (and Component).
namespace df {

// `c` as a T, or nullptr: a dynamic_cast that remembers, per concrete class and thread, whether
// it fails. Searches for a component (FindObjectsOfType over a whole scene) mostly fail, and a
// failing dynamic_cast walks the class's bases comparing type names; the answer depends on the
// concrete class alone, so it is worked out once.
template <class T>
T* ComponentCast(Component* c) {
  if (!c) return nullptr;
  // An open-addressed table by the class's type_info address; a full table (more classes than
  // any scene has) just casts.
  constexpr std::size_t kSlots = 256, kMostKnown = kSlots / 2;
  struct Known {
    const std::type_info* type[kSlots] = {};
    bool is[kSlots] = {};
    std::size_t count = 0;
  };
  thread_local Known known;
  const std::type_info* type = &typeid(*c);
  std::size_t slot = (reinterpret_cast<std::uintptr_t>(type) >> 4) % kSlots;
  while (known.type[slot] && known.type[slot] != type) slot = (slot + 1) % kSlots;
  bool is = false;
  if (known.type[slot]) {
    is = known.is[slot];
  } else {
    is = dynamic_cast<T*>(c) != nullptr;
    if (known.count < kMostKnown) {
      known.type[slot] = type;
      known.is[slot] = is;
      ++known.count;
    }
  }
  if (!is) return nullptr;
  if constexpr (std::is_base_of_v<Component, T>) {
    return static_cast<T*>(c);
  } else {
    return dynamic_cast<T*>(c);
  }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (includeInactive || activeInHierarchy_) {
    if (T* t = GetComponent<T>()) return t;
  }
  for (Transform* child : transform_->children()) {
    if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (includeInactive || activeInHierarchy_) GetComponents<T>(out);
  for (Transform* child : transform_->children()) {
    child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
  }
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = transform_; t; t = t->parent()) {
    if (T* c = t->gameObject().GetComponent<T>()) return c;
  }
  return nullptr;
}

}  // namespace df
