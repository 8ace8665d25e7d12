#pragma once
// Internal to the physics module: what the physics world keeps beside the Bullet objects for
// each body and collider it holds. Game code never includes this.
//
// Lifetimes: a record lives from the component's OnEnable to its OnDisable (or the physics
// world's end) and is owned by the physics world; the component points back at it.

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/physics/BulletApi.h"

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PoseTracker.h"

namespace df {

class Rigidbody;
class Transform;

namespace detail {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 ToVec3(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat ToQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

struct BodyRec;

struct ColliderRec {
  enum class Role {
    None,        // not in Bullet: not placed yet, or a collider without volume
    Standalone,  // its own btCollisionObject: static colliders and every trigger
    Child,       // a child of its body's compound shape
  };

  Collider* collider = nullptr;
  const Transform* transform = nullptr;  // the collider's own, fixed for its life
  PoseTracker::Handle node = PoseTracker::kNone;
  std::uint64_t serial = 0;  // joining order, for the order of contact events
  // The values the Bullet shape was built from.
  ColliderShape shape;
  bool trigger = false;
  Vec3 scale{1, 1, 1};
  std::unique_ptr<btCollisionShape> btShape;  // null when the values give no volume
  btVector3 offset{0, 0, 0};                  // the scaled centre, in the object's frame

  Role role = Role::None;
  BodyRec* body = nullptr;  // the body it moves with (Child, or a trigger of a body)
  std::unique_ptr<btCollisionObject> object;  // Standalone
  int childIndex = -1;                        // Child: index in the compound
  bool fresh = true;  // added since the last step: place it
  bool moved = false;  // its transform or an ancestor was written since the last step
  bool written = false;  // a shape value or isTrigger was written since the last step
  std::uint32_t visitRound = 0;  // the step that last put it on the list of colliders to sync
};

struct BodyRec {
  Rigidbody* rb = nullptr;
  PoseTracker::Handle node = PoseTracker::kNone;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderRec*> children;  // compound child i is children[i]
  std::vector<ColliderRec*> broken;    // attached solid colliders without volume
  int key = 0;  // Bullet user index, shared with the body's triggers so they never meet it

  bool inWorld = false;
  bool compoundDirty = true;
  // As configured in Bullet: moved by its Transform only (kinematic, or held for bad setup).
  bool kinematic = false;
  std::uint32_t massBits = 0;
  float drag = -1.0f;  // damping last applied (negative: none yet)
  float angularDrag = -1.0f;
  bool heldReported = false;
  bool poseReported = false;
  int depth = 0;  // in the hierarchy, for writing parents back before children
  bool fresh = true;
  btVector3 preStepVelocity{0, 0, 0};
};

}  // namespace detail
}  // namespace df
