#include "engine/render/SightLine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

namespace df {
namespace {

// A shape lies flat when its height is under this share of its width both ways.
constexpr float kFlat = 0.25f;

// The squared distance from `p` to the segment a..b.
float PointSegmentDistance2(Vec3 p, Vec3 a, Vec3 b) {
  const Vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  const Vec3 d = a + ab * t - p;
  return glm::dot(d, d);
}

// The squared distance between the segments p0..p1 and q0..q1 (the closest pair of points,
// clamped to both segments).
float SegmentSegmentDistance2(Vec3 p0, Vec3 p1, Vec3 q0, Vec3 q1) {
  const Vec3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
  const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0.0f, t = 0.0f;
  if (a <= 1e-12f && e <= 1e-12f) return glm::dot(r, r);
  if (a <= 1e-12f) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= 1e-12f) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = glm::dot(d1, d2), denom = a * e - b * b;
      s = denom > 1e-12f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  const Vec3 d = (p0 + d1 * s) - (q0 + d2 * t);
  return glm::dot(d, d);
}

// The part of the segment a..b (as parameters 0..1) inside the slab lo <= x <= hi along one
// axis, narrowing [t0, t1]; false when nothing is left.
bool ClipSlab(float a, float b, float lo, float hi, float& t0, float& t1) {
  const float d = b - a;
  if (std::abs(d) < 1e-9f) return a >= lo && a <= hi;
  float u0 = (lo - a) / d, u1 = (hi - a) / d;
  if (u0 > u1) std::swap(u0, u1);
  t0 = std::max(t0, u0);
  t1 = std::min(t1, u1);
  return t0 <= t1;
}

bool SegmentHitsBox(Vec3 a, Vec3 b, Vec3 lo, Vec3 hi) {
  float t0 = 0.0f, t1 = 1.0f;
  for (int i = 0; i < 3; ++i) {
    if (!ClipSlab(a[i], b[i], lo[i], hi[i], t0, t1)) return false;
  }
  return true;
}

// A cylinder of `radius` round the local y axis from y = -halfHeight to +halfHeight.
bool SegmentHitsCylinder(Vec3 a, Vec3 b, float radius, float halfHeight) {
  float t0 = 0.0f, t1 = 1.0f;
  if (!ClipSlab(a.y, b.y, -halfHeight, halfHeight, t0, t1)) return false;
  const Vec3 p = a + (b - a) * t0, q = a + (b - a) * t1;
  return PointSegmentDistance2(Vec3(0.0f), Vec3(p.x, 0.0f, p.z), Vec3(q.x, 0.0f, q.z)) <= radius * radius;
}

// The segment in the mesh's own space hits the shape the mesh stands for.
bool SegmentHitsShape(const Mesh& mesh, std::optional<MeshKind> kind, Vec3 a, Vec3 b) {
  switch (kind.value_or(MeshKind::Box)) {
    case MeshKind::Sphere:
      return PointSegmentDistance2(Vec3(0.0f), a, b) <= 0.25f;
    case MeshKind::Capsule:
      return SegmentSegmentDistance2(a, b, Vec3(0, -0.5f, 0), Vec3(0, 0.5f, 0)) <= 0.25f;
    case MeshKind::Cylinder:
      return SegmentHitsCylinder(a, b, 0.5f, 1.0f);
    case MeshKind::Plane:
      return SegmentHitsBox(a, b, Vec3(-0.5f, -1e-3f, -0.5f), Vec3(0.5f, 1e-3f, 0.5f));
    case MeshKind::Box:
      break;
  }
  return SegmentHitsBox(a, b, mesh.boundsMin, mesh.boundsMax);
}

// The bounding sphere of a mesh's bounds at `model`: a cheap first test.
void BoundingSphere(const Mesh& mesh, const Mat4& model, Vec3& centre, float& radius2) {
  const Vec3 halfExtent = 0.5f * (mesh.boundsMax - mesh.boundsMin);
  centre = Vec3(model * Vec4(0.5f * (mesh.boundsMin + mesh.boundsMax), 1.0f));
  const Vec3 reach(glm::length(Vec3(model[0])) * halfExtent.x, glm::length(Vec3(model[1])) * halfExtent.y,
                   glm::length(Vec3(model[2])) * halfExtent.z);
  radius2 = glm::dot(reach, reach);
}

bool HitsLocal(const Mesh& mesh, const Mat4& toLocal, const Segment& segment) {
  const Vec3 a(toLocal * Vec4(segment.from, 1.0f)), b(toLocal * Vec4(segment.to, 1.0f));
  return SegmentHitsShape(mesh, Mesh::PrimitiveKind(&mesh), a, b);
}

bool Below(const GameObject& go, const GameObject* root) {
  for (const Transform* t = &go.transform(); t; t = t->parent()) {
    if (&t->gameObject() == root) return true;
  }
  return false;
}

}  // namespace

bool SegmentHitsRenderer(const MeshRenderer& renderer, const Segment& segment) {
  return RendererShape(renderer).Hits(segment);
}

ShapeBall::ShapeBall(const Mesh& mesh, const Mat4& model) { BoundingSphere(mesh, model, centre_, radius2_); }

bool ShapeBall::Near(float apart) const {
  // The slack keeps a rounding in either sum from passing over a segment that grazes it.
  return apart <= 0.0f || apart * apart <= radius2_ * 1.001f + 1e-4f;
}

float ShapeBall::Clear(float apart) const {
  if (radius2_ < 0.0f) return std::numeric_limits<float>::infinity();
  if (apart <= 0.0f) return apart;
  return apart - std::sqrt(radius2_ * 1.001f + 1e-4f);
}

float ShapeBall::Clearance(Vec3 point, float reach) const { return Clear(glm::distance(point, centre_) - reach); }

float ShapeBall::Clearance(const Segment& axis, float reach) const {
  return Clear(std::sqrt(PointSegmentDistance2(centre_, axis.from, axis.to)) - reach);
}

bool ShapeBall::WithinReach(Vec3 point, float reach) const {
  if (radius2_ < 0.0f) return false;
  // Any point of such a segment is within `reach` of `point`, so its distance to the centre is
  // at least `distance - reach`; the sphere test would fail for every one of them.
  return Near(glm::distance(point, centre_) - reach);
}

bool ShapeBall::WithinReach(const Segment& axis, float reach) const {
  if (radius2_ < 0.0f) return false;
  return Near(std::sqrt(PointSegmentDistance2(centre_, axis.from, axis.to)) - reach);
}

bool ShapeBall::WithinSlab(Vec3 origin, Vec3 normal, float halfWidth) const {
  if (radius2_ < 0.0f) return false;
  return Near(std::abs(glm::dot(normal, centre_ - origin)) - halfWidth);
}

bool ShapeBall::Meets(const Segment& segment) const {
  return !(PointSegmentDistance2(centre_, segment.from, segment.to) > radius2_);
}

RendererShape::RendererShape(const MeshRenderer& renderer) : mesh_(renderer.mesh.get()) {
  if (!mesh_) return;
  model_ = renderer.transform().localToWorldMatrix();
  ball_ = ShapeBall(*mesh_, model_);
}

RendererShape::RendererShape(const Mesh* mesh, const Mat4& model, const ShapeBall& ball)
    : mesh_(mesh), model_(model), ball_(ball) {}

bool RendererShape::Hits(const Segment& segment) const {
  if (!mesh_ || !ball_.Meets(segment)) return false;
  if (!toLocal_) toLocal_ = glm::inverse(model_);
  return HitsLocal(*mesh_, *toLocal_, segment);
}

namespace {

// The foreground grid's screen points (column-major) on a screen of the given size.
std::array<Vec2, 25> ForegroundGrid(float screenWidth, float screenHeight) {
  std::array<Vec2, 25> points;
  std::size_t n = 0;
  for (float sx : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
    for (float sy : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) points[n++] = {sx * screenWidth, sy * screenHeight};
  }
  return points;
}

// The rays' room, kept from call to call: the lines are asked for every frame.
std::vector<Ray>& RayScratch() {
  static std::vector<Ray> rays;
  rays.clear();
  return rays;
}

}  // namespace

void ForegroundLines(const Camera& camera, float screenWidth, float screenHeight, float length,
                     std::vector<Segment>& out) {
  std::vector<Ray>& rays = RayScratch();
  camera.ScreenPointsToRays(ForegroundGrid(screenWidth, screenHeight), screenWidth, screenHeight, rays);
  for (const Ray& ray : rays) out.push_back({ray.origin, ray.GetPoint(length)});
}

void ForegroundLinesInView(const Camera& camera, float screenWidth, float screenHeight, float length,
                           std::vector<Segment>& out) {
  std::vector<Ray>& rays = RayScratch();
  camera.ScreenPointsToViewRays(ForegroundGrid(screenWidth, screenHeight), screenWidth, screenHeight, rays);
  for (const Ray& ray : rays) out.push_back({ray.origin, ray.GetPoint(length)});
}

OpaqueShapes::OpaqueShapes(const World& world) {
  for (const auto& go : world.objects()) {
    if (!go->activeInHierarchy() || World::IsDying(*go)) continue;
    const auto* renderer = go->GetComponent<MeshRenderer>();
    if (!renderer || !renderer->enabled() || !renderer->mesh) continue;
    if (renderer->renderedMaterial().color.a < 1.0f) continue;
    const Mesh& mesh = *renderer->mesh;
    const Mat4 model = go->transform().localToWorldMatrix();
    Shape shape{renderer, &mesh, glm::inverse(model), {}, 0.0f, 0.0f, false};
    BoundingSphere(mesh, model, shape.centre, shape.radius2);
    Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (int i = 0; i < 8; ++i) {
      const Vec3 corner((i & 1) ? mesh.boundsMax.x : mesh.boundsMin.x, (i & 2) ? mesh.boundsMax.y : mesh.boundsMin.y,
                        (i & 4) ? mesh.boundsMax.z : mesh.boundsMin.z);
      const Vec3 p(model * Vec4(corner, 1.0f));
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    const Vec3 extent = hi - lo;
    shape.top = hi.y;
    shape.flat = extent.y < kFlat * std::min(extent.x, extent.z);
    shapes_.push_back(shape);
  }
}

std::vector<const MeshRenderer*> OpaqueShapes::Blockers(const Segment& segment, const GameObject* ignore,
                                                        float groundBelow) const {
  std::vector<const MeshRenderer*> out;
  for (const Shape& s : shapes_) {
    if (s.flat && s.top < groundBelow) continue;
    if (PointSegmentDistance2(s.centre, segment.from, segment.to) > s.radius2) continue;
    if (ignore && Below(s.renderer->gameObject(), ignore)) continue;
    if (HitsLocal(*s.mesh, s.toLocal, segment)) out.push_back(s.renderer);
  }
  return out;
}

}  // namespace df
