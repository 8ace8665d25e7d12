#include "engine/physics/PhysicsRegistration.h"

#include <string>

#include <nlohmann/json.hpp>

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
Registry::Builder<T>& TriggerField(Registry::Builder<T>& b, bool Collider::*isTrigger) {
  return b.Field("isTrigger", static_cast<bool T::*>(isTrigger));
}

// A collider of no size is nothing the physics can work with: "" when no number of the value
// is 0, else what is wrong. Negative numbers are left to the field's range, which names the
// coordinate and the limit, and a value of another kind to the field's own parser.
std::string NoSize(const nlohmann::json& j, const char* what) {
  bool bad = j.is_number() && j.get<double>() == 0.0;
  if (j.is_array()) {
    for (const nlohmann::json& v : j) bad = bad || (v.is_number() && v.get<double>() == 0.0);
  }
  return bad ? std::string(what) + " of 0 gives the collider no size: " + j.dump() : "";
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
  // A collider's size and radii: never negative, and within the world's reach; none of them 0,
  // which would give the collider no size.
  constexpr float kMostExtent = 10000.0f;
  box.Field("center", &BoxCollider::center_)
      .Field("size", &BoxCollider::size_, 0.0f, kMostExtent)
      .Refuse("size", [](const nlohmann::json& j) { return NoSize(j, "a side"); });
  TriggerField(box, &Collider::isTrigger_);

  auto sphere = Registry::Class<SphereCollider>("SphereCollider");
  sphere.Field("center", &SphereCollider::center_)
      .Field("radius", &SphereCollider::radius_, 0.0f, kMostExtent)
      .Refuse("radius", [](const nlohmann::json& j) { return NoSize(j, "the radius"); });
  TriggerField(sphere, &Collider::isTrigger_);

  auto capsule = Registry::Class<CapsuleCollider>("CapsuleCollider");
  capsule.Field("center", &CapsuleCollider::center_)
      .Field("radius", &CapsuleCollider::radius_, 0.0f, kMostExtent)
      .Refuse("radius", [](const nlohmann::json& j) { return NoSize(j, "the radius"); })
      .Field("height", &CapsuleCollider::height_, 0.0f, kMostExtent)
      .Field("direction", &CapsuleCollider::direction_);
  TriggerField(capsule, &Collider::isTrigger_);
}

}  // namespace df
