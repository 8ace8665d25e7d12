#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

#include "engine/core/BlockPool.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeBuilder.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

namespace df {

using detail::BodyRec;
using detail::ColliderRec;
using detail::ToBt;
using detail::ToQuat;
using detail::ToVec3;

namespace {

// Bullet's blocks come from the block pool (cleared as Bullet's own allocator clears them), so
// that objects that meet again (a pair's collision algorithm, its manifold lists) take nothing
// from the heap. Installed before main, so every Bullet block of the program comes from there.
void* BulletAlloc(std::size_t size) {
  void* p = BlockPool::Allocate(size);
  if (p) std::memset(p, 0, size);
  return p;
}
void BulletFree(void* p) { BlockPool::Free(p); }

[[maybe_unused]] const bool kBulletBlocksInstalled = [] {
  btAlignedAllocSetCustom(&BulletAlloc, &BulletFree);
  return true;
}();

// Contact points no further apart than this count as touching (world units).
constexpr btScalar kTouchDistance = 0.02f;

// Broadphase groups; each group's mask below says whom it meets.
enum Group : int {
  kStatic = 1 << 0,       // solid collider without a body
  kKinematic = 1 << 1,    // kinematic body, or one held still for bad setup
  kDynamic = 1 << 2,      // simulated body
  kTrigger = 1 << 3,      // trigger without a body
  kBodyTrigger = 1 << 4,  // trigger that moves with a body
};
constexpr int kEveryGroup = kStatic | kKinematic | kDynamic | kTrigger | kBodyTrigger;

int MaskOf(int group) {
  switch (group) {
    case kStatic: return kDynamic | kBodyTrigger;
    case kKinematic: return kDynamic | kTrigger | kBodyTrigger;
    case kTrigger: return kKinematic | kDynamic | kBodyTrigger;
    default: return kEveryGroup;  // dynamic bodies and bodies' triggers meet everything
  }
}

// Bullet's second user index tells what the user pointer points at.
enum Tag : int { kTagCollider = 1, kTagBody = 2 };

// Adds one rule to the group masks: a body never meets its own triggers. Every object of a
// body carries the body's key as its user index; objects without a body carry 0.
struct PairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) {
      return false;
    }
    const int k0 = static_cast<const btCollisionObject*>(p0->m_clientObject)->getUserIndex();
    const int k1 = static_cast<const btCollisionObject*>(p1->m_clientObject)->getUserIndex();
    return k0 == 0 || k0 != k1;
  }
};

std::string Show(float f) {
  std::ostringstream s;
  s << f;
  return s.str();
}

std::uint32_t Bits(float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}
bool SameBits(Vec3 a, Vec3 b) {
  return Bits(a.x) == Bits(b.x) && Bits(a.y) == Bits(b.y) && Bits(a.z) == Bits(b.z);
}

bool Finite(const btTransform& t) {
  const btVector3& o = t.getOrigin();
  const btQuaternion q = t.getRotation();
  return std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z()) &&
         std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z()) &&
         std::isfinite(q.w());
}

btTransform PoseOf(const Transform& t) { return btTransform(ToBt(t.rotation()), ToBt(t.position())); }

bool RotationFrozen(const Rigidbody& rb) {
  return rb.freezeRotation || (rb.freezeRotationX && rb.freezeRotationY && rb.freezeRotationZ);
}

// "Level/Row 2/Gate" — how error lines name an object.
std::string PathOf(const GameObject& go) {
  std::string path = go.name;
  for (const Transform* t = go.transform().parent(); t; t = t->parent()) {
    path = t->gameObject().name + "/" + path;
  }
  return path;
}

const char* ClassNameOf(const Collider& c) {
  switch (c.shape().kind) {
    case ColliderShape::Kind::Box: return "BoxCollider";
    case ColliderShape::Kind::Sphere: return "SphereCollider";
    case ColliderShape::Kind::Capsule: return "CapsuleCollider";
  }
  return "Collider";
}

// Bullet's pools of contact manifolds and collision algorithms, sized for a level's contacts
// rather than the library's defaults (4,096 each, about 4.4 MB written at start-up). A step
// with more contacts than a pool holds takes the extra ones from the heap.
btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = PhysicsWorld::kManifoldPool;
  info.m_defaultMaxCollisionAlgorithmPoolSize = PhysicsWorld::kAlgorithmPool;
  return info;
}

// Bullet's dynamics world, with its per-object passes of a step (bounds, islands) walking only
// the objects that can need them rather than every object of the level. A collider without a
// body is asleep and never woken (static objects cannot be), so Bullet would skip it in those
// passes anyway, or write it the same values each step; it is visited once, in the step after
// it joined. The others (bodies and the triggers that follow them) are visited every step, in
// the world's order, so every value comes out as Bullet's full passes would leave it.
class StepWorld final : public btDiscreteDynamicsWorld {
 public:
  StepWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
            btConstraintSolver* solver, btCollisionConfiguration* config)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
    void* mem = btAlignedAlloc(sizeof(Islands), 16);
    m_islandManager = new (mem) Islands(*this);
  }

  // An object that may move by itself or follow a body: visited every step while in the world.
  void AddMover(btCollisionObject* o) {
    if (std::find(movers_.begin(), movers_.end(), o) == movers_.end()) movers_.push_back(o);
    visitStale_ = true;
  }
  // An object that stays asleep where it was put: visited in the next step only.
  void AddStill(btCollisionObject* o) {
    joined_.push_back(o);
    visitStale_ = true;
  }
  // Called when `o` leaves the world.
  void Forget(btCollisionObject* o) {
    std::erase(movers_, o);
    std::erase(joined_, o);
    visitStale_ = true;  // and Bullet gave another object its place in the world's order
  }

  void updateAabbs() override {
    for (btCollisionObject* o : Visit()) {
      if (m_forceUpdateAllAabbs || o->isActive()) updateSingleAabb(o);
    }
  }

 private:
  // Bullet's island passes (with its static-island rule) over the visited objects.
  struct Islands final : btSimulationIslandManager {
    explicit Islands(StepWorld& w) : world(w) {}
    StepWorld& world;

    void updateActivationState(btCollisionWorld* colWorld, btDispatcher* dispatcher) override {
      int index = 0;
      for (btCollisionObject* o : world.Visit()) {
        if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
        o->setCompanionId(-1);
        o->setHitFraction(btScalar(1.));
      }
      initUnionFind(index);
      findUnions(dispatcher, colWorld);
    }

    void storeIslandActivationState(btCollisionWorld*) override {
      int index = 0;
      for (btCollisionObject* o : world.Visit()) {
        if (!o->isStaticOrKinematicObject()) {
          o->setIslandTag(getUnionFind().find(index));
          getUnionFind().getElement(index).m_sz = o->getWorldArrayIndex();
          o->setCompanionId(-1);
          ++index;
        } else {
          o->setIslandTag(-1);
          o->setCompanionId(-2);
        }
      }
      // The objects that joined have had their one visit.
      if (!world.joined_.empty()) {
        world.joined_.clear();
        world.visitStale_ = true;
      }
    }
  };

  // The movers and the objects that joined since the last step, in the world's order: sorted
  // again only when an object came or went, since a step's three passes walk the same list.
  const std::vector<btCollisionObject*>& Visit() {
    if (!visitStale_) return visit_;
    visitStale_ = false;
    visit_.assign(movers_.begin(), movers_.end());
    visit_.insert(visit_.end(), joined_.begin(), joined_.end());
    std::sort(visit_.begin(), visit_.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
      return a->getWorldArrayIndex() < b->getWorldArrayIndex();
    });
    return visit_;
  }

  std::vector<btCollisionObject*> movers_;
  std::vector<btCollisionObject*> joined_;
  std::vector<btCollisionObject*> visit_;
  bool visitStale_ = true;
};

}  // namespace

struct PhysicsWorld::Impl {
  // Bullet's parts, in the order they must be built (and torn down in reverse).
  btDefaultCollisionConfiguration config{PoolSizes()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  StepWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;

  std::vector<std::unique_ptr<BodyRec>> bodies;  // kept sorted by depth in the hierarchy
  std::vector<std::unique_ptr<ColliderRec>> colliders;
  ContactTracker contacts;
  PoseTracker poses;
  std::vector<void*> movedUsers;  // CollectMoved's answer, kept for its storage
  // The colliders whose shape values or isTrigger were written since the last step.
  std::vector<ColliderRec*> written;
  // A body's triggers, objects of their own that follow the body's pose every step.
  std::vector<ColliderRec*> followers;
  // This step's colliders to sync, in joining order; kept for its storage.
  std::vector<ColliderRec*> visit;
  std::uint32_t visitRound = 0;
  bool reattachAll = false;  // a body came or went: every collider looks for its body again
  int nextKey = 1;
  std::uint64_t nextSerial = 1;
  Engine* engine = nullptr;
  bool stepping = false;

  // --- placing colliders ------------------------------------------------------------------

  BodyRec* FindBody(const Collider& c, const PhysicsWorld& owner) const {
    Rigidbody* rb = c.attachedRigidbody();
    return rb && rb->world_ == &owner ? rb->rec_ : nullptr;
  }

  static btTransform WorldPose(const ColliderRec& r) {
    return PoseOf(*r.transform) * btTransform(btQuaternion::getIdentity(), r.offset);
  }

  // The collider's pose in its body's frame.
  static btTransform LocalPose(const ColliderRec& r, const BodyRec& b) {
    if (&r.collider->gameObject() == &b.rb->gameObject()) {
      return btTransform(btQuaternion::getIdentity(), r.offset);
    }
    return PoseOf(b.rb->transform()).inverse() * WorldPose(r);
  }

  void Detach(ColliderRec& r) {
    switch (r.role) {
      case ColliderRec::Role::Standalone:
        world.removeCollisionObject(r.object.get());
        world.Forget(r.object.get());
        if (r.body) std::erase(followers, &r);
        break;
      case ColliderRec::Role::Child: {
        BodyRec& b = *r.body;
        // Out of the compound at once, so the shape may be freed; the body rebuilds its
        // compound (and the child indices) before the next step.
        b.compound->removeChildShape(r.btShape.get());
        std::erase(b.children, &r);
        b.compoundDirty = true;
        break;
      }
      case ColliderRec::Role::None:
        if (r.body) std::erase(r.body->broken, &r);
        break;
    }
    r.role = ColliderRec::Role::None;
    r.body = nullptr;
    r.childIndex = -1;
  }

  void Attach(ColliderRec& r, BodyRec* body) {
    r.body = body;
    if (!r.btShape) {
      if (body && !r.trigger) body->broken.push_back(&r);
      return;
    }
    if (body && !r.trigger) {
      body->children.push_back(&r);
      body->compoundDirty = true;
      r.role = ColliderRec::Role::Child;
      return;
    }
    if (!r.object) r.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *r.object;
    o.setCollisionShape(r.btShape.get());
    int flags = body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    // Objects without a body never move by themselves: asleep, Bullet leaves their bounds alone
    // unless we move them. A body's triggers stay awake and follow it.
    o.forceActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    o.setUserIndex(body ? body->key : 0);
    o.setUserIndex2(kTagCollider);
    o.setUserPointer(&r);
    o.setWorldTransform(WorldPose(r));
    o.setInterpolationWorldTransform(o.getWorldTransform());
    const int group = body ? kBodyTrigger : (r.trigger ? kTrigger : kStatic);
    world.addCollisionObject(&o, group, MaskOf(group));
    if (body) {
      world.AddMover(&o);
    } else {
      world.AddStill(&o);
    }
    r.role = ColliderRec::Role::Standalone;
    if (body) followers.push_back(&r);
  }

  void UpdatePose(ColliderRec& r) {
    if (r.role == ColliderRec::Role::Standalone) {
      r.object->setWorldTransform(WorldPose(r));
      world.updateSingleAabb(r.object.get());
    } else if (r.role == ColliderRec::Role::Child && !r.body->compoundDirty) {
      r.body->compound->updateChildTransform(r.childIndex, LocalPose(r, *r.body), true);
    }
  }

  void ReportShape(const ColliderRec& r, const std::string& problem, BodyRec* body) {
    std::string line = std::string(ClassNameOf(*r.collider)) + " on '" +
                       PathOf(r.collider->gameObject()) + "': " + problem +
                       "; the collider takes no part in contacts";
    if (body && !r.trigger && !body->rb->isKinematic) line += " and its body is held still";
    Log::Error(line);
  }

  void SyncColliders(const PhysicsWorld& owner) {
    // Only colliders below a written transform can have moved; the others skip the question.
    movedUsers.clear();
    poses.CollectMoved(movedUsers);
    for (void* user : movedUsers) static_cast<ColliderRec*>(user)->moved = true;
    if (reattachAll) {
      for (const auto& up : colliders) SyncCollider(*up, owner);
      reattachAll = false;
      written.clear();
      return;
    }
    // Otherwise only the colliders that moved, whose fields were written (a new one's copy
    // never holds), or that follow a body: in joining order, as a walk of every collider
    // would meet them.
    visit.clear();
    ++visitRound;
    auto add = [this](ColliderRec* r) {
      if (r->visitRound == visitRound) return;
      r->visitRound = visitRound;
      visit.push_back(r);
    };
    for (void* user : movedUsers) add(static_cast<ColliderRec*>(user));
    for (ColliderRec* r : written) add(r);
    for (ColliderRec* r : followers) add(r);
    std::sort(visit.begin(), visit.end(),
              [](const ColliderRec* a, const ColliderRec* b) { return a->serial < b->serial; });
    for (ColliderRec* r : visit) SyncCollider(*r, owner);
    written.clear();
  }

  void SyncCollider(ColliderRec& r, const PhysicsWorld& owner) {
    {
      Collider& c = *r.collider;
      // Taken out of Bullet when its body went away: it needs a place again.
      const bool unplaced = r.btShape && r.role == ColliderRec::Role::None;
      // A body's triggers are objects of their own: they follow the body's pose every step.
      const bool follows = r.body && r.role == ColliderRec::Role::Standalone;
      if (!r.moved && !r.fresh && !reattachAll && !unplaced && !r.written) {
        if (follows) UpdatePose(r);
        return;
      }
      r.moved = false;
      r.written = false;
      const bool moved = poses.Changed(r.node, *r.transform) || r.fresh;
      const ColliderShape values = c.shape();
      const bool trigger = c.isTrigger();
      bool rebuild = r.fresh || trigger != r.trigger || !SameShape(values, r.shape);
      if (!moved && !rebuild && !reattachAll && !unplaced) {
        if (follows) UpdatePose(r);
        return;
      }

      Vec3 scale = r.scale;
      if (moved) {
        scale = r.transform->lossyScale();
        if (!SameBits(scale, r.scale)) rebuild = true;
      }
      BodyRec* body = (moved || rebuild || reattachAll) ? FindBody(c, owner) : r.body;

      if (rebuild) {
        Detach(r);
        detail::BuiltShape built = detail::BuildShape(values, scale);
        if (!built.shape) ReportShape(r, built.problem, body);
        r.btShape = std::move(built.shape);
        r.offset = built.offset;
        r.shape = values;
        r.trigger = trigger;
        r.scale = scale;
        Attach(r, body);
      } else if (body != r.body || unplaced) {
        Detach(r);
        Attach(r, body);
      } else {
        UpdatePose(r);
      }
      r.fresh = false;
    }
  }

  // --- bodies -----------------------------------------------------------------------------

  void RemoveFromWorld(BodyRec& b) {
    if (b.inWorld) {
      world.removeRigidBody(b.body.get());
      world.Forget(b.body.get());
    }
    b.inWorld = false;
  }

  void RebuildCompound(BodyRec& b) {
    RemoveFromWorld(b);
    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.children.size()));
    for (std::size_t i = 0; i < b.children.size(); ++i) {
      ColliderRec& c = *b.children[i];
      compound->addChildShape(LocalPose(c, b), c.btShape.get());
      c.childIndex = static_cast<int>(i);
    }
    b.body->setCollisionShape(compound.get());
    b.compound = std::move(compound);
    b.compoundDirty = false;
  }

  // Mass, flags and continuous collision for the body's mode, then back into the world.
  void Configure(BodyRec& b, bool kinematic) {
    RemoveFromWorld(b);
    btRigidBody& body = *b.body;
    const Rigidbody& rb = *b.rb;
    if (kinematic) {
      body.setMassProps(0, btVector3(0, 0, 0));
      // setMassProps(0) marks the body static; a kinematic body must not be, or Bullet would
      // stop deriving its velocity from its moves.
      body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                             btCollisionObject::CF_KINEMATIC_OBJECT);
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
      btVector3 inertia(0, 0, 0);
      if (b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(rb.mass, inertia);
      body.setMassProps(rb.mass, inertia);
      body.setCollisionFlags(body.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT |
                                                          btCollisionObject::CF_KINEMATIC_OBJECT));
    }
    body.updateInertiaTensor();
    // Sweep the body when it moves more than half its thinnest size in one step, so that a
    // fast fall under strong gravity cannot pass through thin ground.
    btScalar thinnest = 0;
    if (b.compound->getNumChildShapes() > 0) {
      btVector3 lo, hi;
      b.compound->getAabb(btTransform::getIdentity(), lo, hi);
      const btVector3 half = (hi - lo) * 0.5f;
      thinnest = std::min({half.x(), half.y(), half.z()});
    }
    body.setCcdMotionThreshold(kinematic ? 0 : thinnest);
    body.setCcdSweptSphereRadius(thinnest * 0.8f);
    const int group = kinematic ? kKinematic : kDynamic;
    world.addRigidBody(&body, group, MaskOf(group));
    world.AddMover(&body);
    body.forceActivationState(DISABLE_DEACTIVATION);
    b.inWorld = true;
    b.kinematic = kinematic;
    b.massBits = Bits(rb.mass);
  }

  void PushPose(BodyRec& b, const Transform& t, bool placed) {
    const btTransform pose = PoseOf(t);
    if (!Finite(pose)) {
      if (!b.poseReported) {
        Log::Error("Rigidbody on '" + PathOf(t.gameObject()) +
                   "': its transform is not finite; the body stays where it was");
      }
      b.poseReported = true;
      return;
    }
    b.poseReported = false;
    btRigidBody& body = *b.body;
    if (b.kinematic && placed) {
      // Only the target pose: Bullet derives the kinematic body's velocity from the move, so
      // it pushes dynamic bodies as fast as it goes.
      body.setWorldTransform(pose);
    } else {
      // Teleport, keeping the velocity.
      body.setCenterOfMassTransform(pose);
      body.setInterpolationWorldTransform(pose);
    }
  }

  void SyncBodies(float dt, Vec3 gravity) {
    for (const auto& up : bodies) {
      BodyRec& b = *up;
      Rigidbody& rb = *b.rb;
      Transform& t = rb.transform();

      const bool massOk = std::isfinite(rb.mass) && rb.mass > 0;
      const bool held = !rb.isKinematic && (!massOk || !b.broken.empty());
      if (held && !b.heldReported) {
        Log::Error("Rigidbody on '" + PathOf(rb.gameObject()) + "': " +
                   (massOk ? std::string("a collider without volume")
                           : "mass " + Show(rb.mass) + " is not above 0") +
                   "; the body is held still");
      }
      b.heldReported = held;
      const bool kinematic = rb.isKinematic || held;

      const bool placed = b.inWorld;
      if (b.compoundDirty) RebuildCompound(b);
      if (!b.inWorld || kinematic != b.kinematic || (!kinematic && Bits(rb.mass) != b.massBits)) {
        Configure(b, kinematic);
      }
      if (poses.Changed(b.node, t) || b.fresh) PushPose(b, t, placed && !b.fresh);
      b.depth = poses.Depth(b.node);
      b.fresh = false;

      btRigidBody& body = *b.body;
      if (rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
        // Bullet scales velocity by (1 - damping)^dt; this makes drag a rate per second.
        body.setDamping(1.0f - std::exp(-std::max(0.0f, rb.drag)),
                        1.0f - std::exp(-std::max(0.0f, rb.angularDrag)));
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
      }
      const btVector3 linear(rb.freezePositionX ? 0 : 1, rb.freezePositionY ? 0 : 1,
                             rb.freezePositionZ ? 0 : 1);
      const btVector3 angular(rb.freezeRotation || rb.freezeRotationX ? 0 : 1,
                              rb.freezeRotation || rb.freezeRotationY ? 0 : 1,
                              rb.freezeRotation || rb.freezeRotationZ ? 0 : 1);
      body.setLinearFactor(linear);
      body.setAngularFactor(angular);

      if (kinematic) {
        body.setGravity(btVector3(0, 0, 0));
      } else {
        body.setGravity(rb.useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
        // AddForce's gatherings become one change of velocity for this step.
        const Vec3 dv = rb.velocityChanges_ + rb.impulses_ / rb.mass +
                        (rb.forces_ / rb.mass + rb.accelerations_) * dt;
        // Bullet's factors act on forces, not on a velocity already there: apply them here.
        body.setLinearVelocity((body.getLinearVelocity() + ToBt(dv)) * linear);
        body.setAngularVelocity(body.getAngularVelocity() * angular);
      }
      rb.forces_ = rb.accelerations_ = rb.impulses_ = rb.velocityChanges_ = Vec3(0);
      b.preStepVelocity = body.getLinearVelocity();
    }
    // Everything asked this step has been pushed to Bullet.
    poses.CaptureChanged();
  }

  void WriteBack() {
    // Parents before children, so that a child body's pose is written after its parent moved.
    if (!std::is_sorted(bodies.begin(), bodies.end(), ByDepth)) {
      std::stable_sort(bodies.begin(), bodies.end(), ByDepth);
    }
    for (const auto& up : bodies) {
      BodyRec& b = *up;
      if (!b.inWorld || b.kinematic) continue;
      const Rigidbody& rb = *b.rb;
      Transform& t = rb.transform();
      const btTransform& pose = b.body->getWorldTransform();
      t.SetPosition(ToVec3(pose.getOrigin()));
      if (!RotationFrozen(rb)) t.SetRotation(ToQuat(pose.getRotation()));
      // What the body wrote is not a move by code (its colliders' nodes hang below this one).
      poses.Capture(b.node, t);
    }
  }

  static bool ByDepth(const std::unique_ptr<BodyRec>& x, const std::unique_ptr<BodyRec>& y) {
    return x->depth < y->depth;
  }

  // --- contacts ---------------------------------------------------------------------------

  static ColliderRec* Resolve(const btCollisionObject* o, int index) {
    if (o->getUserIndex2() == kTagCollider) return static_cast<ColliderRec*>(o->getUserPointer());
    const auto* b = static_cast<const BodyRec*>(o->getUserPointer());
    if (index >= 0 && index < static_cast<int>(b->children.size())) return b->children[index];
    return b->children.size() == 1 ? b->children.front() : nullptr;
  }

  static Vec3 VelocityOf(const ColliderRec& r) {
    return r.body ? ToVec3(r.body->preStepVelocity) : Vec3(0);
  }

  void ScanContacts() {
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
      const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      const int points = m->getNumContacts();
      int closest = -1;
      btVector3 sum(0, 0, 0);
      int near = 0;
      for (int j = 0; j < points; ++j) {
        const btManifoldPoint& p = m->getContactPoint(j);
        if (p.getDistance() > kTouchDistance) continue;
        sum += (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f;
        ++near;
        if (closest < 0 || p.getDistance() < m->getContactPoint(closest).getDistance()) closest = j;
      }
      if (closest < 0) continue;
      const btManifoldPoint& p = m->getContactPoint(closest);
      ColliderRec* a = Resolve(m->getBody0(), p.m_index0);
      ColliderRec* b = Resolve(m->getBody1(), p.m_index1);
      if (!a || !b || a == b) continue;
      ContactTracker::Touch touch;
      touch.a = a->collider;
      touch.b = b->collider;
      touch.serialA = a->serial;
      touch.serialB = b->serial;
      touch.bodyA = a->body ? a->body->rb : nullptr;
      touch.bodyB = b->body ? b->body->rb : nullptr;
      touch.trigger = a->trigger || b->trigger;
      if (touch.trigger && !touch.bodyA && !touch.bodyB) continue;
      touch.point = ToVec3(sum / static_cast<btScalar>(near));
      touch.normal = ToVec3(p.m_normalWorldOnB);  // Bullet's normal points from B towards A
      touch.velocityA = VelocityOf(*a);
      touch.velocityB = VelocityOf(*b);
      contacts.Add(touch);
    }
  }
};

// --- PhysicsWorld -----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
  impl_->world.getPairCache()->setOverlapFilterCallback(&impl_->filter);
  // Bounds of sleeping (static) objects are refreshed by us when we move them, not every step.
  impl_->world.setForceUpdateAllAabbs(false);
  impl_->world.setGravity(btVector3(0, 0, 0));  // each body gets its own gravity each step
  EngineContext::Current().physics = this;
  // Components enabled before this world existed.
  if (World* w = World::Current()) {
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;
    for (const auto& go : w->objects()) {
      if (!go->activeInHierarchy()) continue;
      go->GetComponents(bodies);
      go->GetComponents(colliders);
    }
    for (Rigidbody* rb : bodies) {
      if (rb->enabled()) AddBody(*rb);
    }
    for (Collider* c : colliders) {
      if (c->enabled()) AddCollider(*c);
    }
  }
}

PhysicsWorld::~PhysicsWorld() {
  Impl& m = *impl_;
  if (m.engine && Engine::Current() == m.engine) m.engine->hooks.physicsStep = nullptr;
  for (const auto& r : m.colliders) {
    m.Detach(*r);
    r->collider->world_ = nullptr;
    r->collider->rec_ = nullptr;
  }
  for (const auto& b : m.bodies) {
    m.RemoveFromWorld(*b);
    Rigidbody& rb = *b->rb;
    rb.velocity_ = ToVec3(b->body->getLinearVelocity());
    rb.angularVelocity_ = ToVec3(b->body->getAngularVelocity());
    rb.world_ = nullptr;
    rb.rec_ = nullptr;
  }
  m.colliders.clear();
  m.bodies.clear();
  EngineContext::Forget(this);
}

void PhysicsWorld::Attach(Engine& engine) {
  impl_->engine = &engine;
  engine.hooks.physicsStep = [this](float dt) { Step(dt); };
}

void PhysicsWorld::Step(float dt) {
  Impl& m = *impl_;
  if (!(dt > 0.0f) || m.stepping) return;
  struct Stepping {
    bool& flag;
    explicit Stepping(bool& f) : flag(f) { flag = true; }
    ~Stepping() { flag = false; }
  } stepping(m.stepping);
  m.poses.BeginStep();
  m.SyncColliders(*this);
  m.SyncBodies(dt, gravity_);
  // maxSubSteps 0: exactly one step of dt, whatever dt is.
  m.world.stepSimulation(dt, 0, dt);
  m.WriteBack();
  m.ScanContacts();
  m.contacts.Dispatch();
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
  if (rb.world_) return;
  Impl& m = *impl_;
  auto rec = std::make_unique<BodyRec>();
  rec->rb = &rb;
  rec->node = m.poses.Watch(rb.transform());
  rec->key = m.nextKey++;
  rec->compound = std::make_unique<btCompoundShape>(false);
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, rec->compound.get());
  rec->body = std::make_unique<btRigidBody>(info);
  btRigidBody& body = *rec->body;
  body.setUserIndex(rec->key);
  body.setUserIndex2(kTagBody);
  body.setUserPointer(rec.get());
  // Gravity is set per body each step (useGravity); the world must not overwrite it.
  body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  // Bodies never sleep: a resting dude must keep reporting its ground contact.
  body.forceActivationState(DISABLE_DEACTIVATION);
  body.setLinearVelocity(ToBt(rb.velocity_));
  body.setAngularVelocity(ToBt(rb.angularVelocity_));
  rb.world_ = this;
  rb.rec_ = rec.get();
  m.bodies.push_back(std::move(rec));
  m.reattachAll = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
  if (rb.world_ != this) return;
  Impl& m = *impl_;
  BodyRec* b = rb.rec_;
  rb.velocity_ = ToVec3(b->body->getLinearVelocity());
  rb.angularVelocity_ = ToVec3(b->body->getAngularVelocity());
  rb.forces_ = rb.accelerations_ = rb.impulses_ = rb.velocityChanges_ = Vec3(0);
  m.RemoveFromWorld(*b);
  // Its colliders stay on; they find their new body (or become static) before the next step.
  for (const auto& c : m.colliders) {
    if (c->body == b) m.Detach(*c);
  }
  m.poses.Unwatch(b->node);
  rb.world_ = nullptr;
  rb.rec_ = nullptr;
  std::erase_if(m.bodies, [b](const std::unique_ptr<BodyRec>& p) { return p.get() == b; });
  m.reattachAll = true;
}

void PhysicsWorld::AddCollider(Collider& c) {
  if (c.world_) return;
  auto rec = std::make_unique<ColliderRec>();
  rec->collider = &c;
  rec->transform = &c.transform();
  rec->node = impl_->poses.Watch(c.transform(), rec.get());
  rec->serial = impl_->nextSerial++;
  // The first step syncs the new collider.
  rec->written = true;
  impl_->written.push_back(rec.get());
  c.world_ = this;
  c.rec_ = rec.get();
  impl_->colliders.push_back(std::move(rec));
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  if (c.world_ != this) return;
  Impl& m = *impl_;
  ColliderRec* r = c.rec_;
  m.Detach(*r);
  m.contacts.Forget(r->serial);
  m.poses.Unwatch(r->node, r);
  if (r->written) std::erase(m.written, r);
  c.world_ = nullptr;
  c.rec_ = nullptr;
  std::erase_if(m.colliders, [r](const std::unique_ptr<ColliderRec>& p) { return p.get() == r; });
}

void PhysicsWorld::Written(Collider& c) {
  ColliderRec* r = c.rec_;
  if (c.world_ != this || !r || r->written) return;
  r->written = true;
  impl_->written.push_back(r);
}

bool PhysicsWorld::IsTouching(const Collider& a, const Collider& b) const {
  return a.rec_ && b.rec_ && impl_->contacts.IsTouching(a.rec_->serial, b.rec_->serial);
}

std::size_t PhysicsWorld::touchingPairCount() const noexcept { return impl_->contacts.pairCount(); }
std::size_t PhysicsWorld::bodyCount() const noexcept { return impl_->bodies.size(); }
std::size_t PhysicsWorld::colliderCount() const noexcept { return impl_->colliders.size(); }
std::size_t PhysicsWorld::watchedTransformCount() const noexcept {
  return impl_->poses.nodeCount();
}

}  // namespace df
