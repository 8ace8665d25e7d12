#include "engine/physics/ShapeBuilder.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace df::detail {
namespace {

// Below this a dimension counts as none (world units).
constexpr float kMinExtent = 1e-5f;
// Bullet's usual collision margin; thin boxes get a smaller one so that the margin never
// exceeds the box.
constexpr float kBoxMargin = 0.04f;

// A shape whose bounding box reaches kBoundsPadding further than the shape. Bullet culls the
// children of a compound shape (and the pairs of sleeping static objects) by their exact
// bounds, so without the padding a capsule resting a hair above the ground would lose its
// contact for a step, and the dude would flicker between grounded and not. Contacts themselves
// are computed on the true shape.
template <class Base>
class Padded final : public Base {
 public:
  using Base::Base;
  void getAabb(const btTransform& t, btVector3& lo, btVector3& hi) const override {
    Base::getAabb(t, lo, hi);
    const btVector3 pad(kBoundsPadding, kBoundsPadding, kBoundsPadding);
    lo -= pad;
    hi += pad;
  }
};

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string Show(Vec3 v) {
  std::ostringstream s;
  s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return s.str();
}

std::string Show(float f) {
  std::ostringstream s;
  s << f;
  return s.str();
}

}  // namespace

BuiltShape BuildShape(const ColliderShape& v, Vec3 scale) {
  BuiltShape out;
  const Vec3 s = glm::abs(scale);
  if (!Finite(v.center) || !Finite(scale)) {
    out.problem = "centre " + Show(v.center) + " or scale " + Show(scale) + " is not finite";
    return out;
  }
  out.offset = btVector3(v.center.x * scale.x, v.center.y * scale.y, v.center.z * scale.z);

  switch (v.kind) {
    case ColliderShape::Kind::Box: {
      const Vec3 half = glm::abs(v.size) * s * 0.5f;
      const float least = std::min({half.x, half.y, half.z});
      if (!Finite(half) || !(least >= kMinExtent)) {
        out.problem = "size " + Show(v.size) + " at scale " + Show(scale) + " has no volume";
        return out;
      }
      auto box = std::make_unique<Padded<btBoxShape>>(btVector3(half.x, half.y, half.z));
      box->setMargin(std::min(kBoxMargin, least * 0.2f));
      out.shape = std::move(box);
      return out;
    }
    case ColliderShape::Kind::Sphere: {
      const float r = std::abs(v.radius) * std::max({s.x, s.y, s.z});
      if (!std::isfinite(r) || !(r >= kMinExtent)) {
        out.problem = "radius " + Show(v.radius) + " at scale " + Show(scale) + " has no volume";
        return out;
      }
      out.shape = std::make_unique<Padded<btSphereShape>>(r);
      return out;
    }
    case ColliderShape::Kind::Capsule: {
      if (v.direction < 0 || v.direction > 2) {
        out.problem = "direction " + std::to_string(v.direction) + " is not 0, 1 or 2";
        return out;
      }
      const int axis = v.direction;
      const float along = s[axis];
      const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      const float r = std::abs(v.radius) * across;
      const float length = std::abs(v.height) * along;
      if (!std::isfinite(r) || !std::isfinite(length) || !(r >= kMinExtent)) {
        out.problem = "radius " + Show(v.radius) + " at scale " + Show(scale) + " has no volume";
        return out;
      }
      // Bullet's capsule height is the distance between the two cap centres.
      const float between = std::max(0.0f, length - 2.0f * r);
      if (axis == 0) {
        out.shape = std::make_unique<Padded<btCapsuleShapeX>>(r, between);
      } else if (axis == 1) {
        out.shape = std::make_unique<Padded<btCapsuleShape>>(r, between);
      } else {
        out.shape = std::make_unique<Padded<btCapsuleShapeZ>>(r, between);
      }
      return out;
    }
  }
  out.problem = "unknown shape";
  return out;
}

}  // namespace df::detail
