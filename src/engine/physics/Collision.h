#pragma once
// What OnCollisionEnter / OnCollisionExit receive: the other side of a contact between two
// solid colliders, seen from the component's own object. The value and its pointers are valid
// only during the call; keep a Ref<> to anything needed later.

#include "engine/core/Math.h"

namespace df {

class Collider;
class GameObject;
class Rigidbody;

struct Collision {
  Collider* collider = nullptr;      // the other collider (never null during the call)
  GameObject* gameObject = nullptr;  // the other collider's object
  Rigidbody* rigidbody = nullptr;    // the body the other collider moves with; null if static
  // World position of the contact, midway between the two surfaces (world units). For an exit,
  // the last contact seen.
  Vec3 point{0, 0, 0};
  // Unit vector from the other collider towards this one: the way this object is pushed.
  Vec3 normal{0, 0, 0};
  // The other side's velocity minus this side's, in m/s, as they were before the step that
  // found the contact (so a landing reports its speed of impact, not the speed after it).
  Vec3 relativeVelocity{0, 0, 0};
};

}  // namespace df
