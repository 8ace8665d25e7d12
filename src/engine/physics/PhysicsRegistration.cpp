#include "engine/physics/PhysicsRegistration.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/scene/Registry.h"

namespace df {
namespace {

// isTrigger lives in the Collider base, which is abstract and so not registered itself.
template <class T>
Registry::Builder<T>& TriggerField(Registry::Builder<T>& b) {
  return b.Field("isTrigger", static_cast<bool T::*>(&Collider::isTrigger));
}

}  // namespace

void RegisterPhysicsComponents() {
  Registry::Class<Rigidbody>("Rigidbody")
      .Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("freezeRotation", &Rigidbody::freezeRotation)
      .Field("freezeRotationX", &Rigidbody::freezeRotationX)
      .Field("freezeRotationY", &Rigidbody::freezeRotationY)
      .Field("freezeRotationZ", &Rigidbody::freezeRotationZ)
      .Field("freezePositionX", &Rigidbody::freezePositionX)
      .Field("freezePositionY", &Rigidbody::freezePositionY)
      .Field("freezePositionZ", &Rigidbody::freezePositionZ);

  auto box = Registry::Class<BoxCollider>("BoxCollider");
  // A collider's size and radii: never negative, and within the world's reach.
  constexpr float kMostExtent = 10000.0f;
  box.Field("center", &BoxCollider::center).Field("size", &BoxCollider::size, 0.0f, kMostExtent);
  TriggerField(box);

  auto sphere = Registry::Class<SphereCollider>("SphereCollider");
  sphere.Field("center", &SphereCollider::center).Field("radius", &SphereCollider::radius, 0.0f, kMostExtent);
  TriggerField(sphere);

  auto capsule = Registry::Class<CapsuleCollider>("CapsuleCollider");
  capsule.Field("center", &CapsuleCollider::center)
      .Field("radius", &CapsuleCollider::radius, 0.0f, kMostExtent)
      .Field("height", &CapsuleCollider::height, 0.0f, kMostExtent)
      .Field("direction", &CapsuleCollider::direction);
  TriggerField(capsule);
}

}  // namespace df
