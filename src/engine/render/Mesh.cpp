#include "engine/render/Mesh.h"

#include <array>
#include <cmath>

namespace df {
namespace {

// How finely round shapes are cut: around the Y axis, and pole to pole on a sphere.
struct Detail {
  int segments;
  int rings;
};
constexpr Detail kFine{32, 16};
constexpr Detail kMedium{20, 10};
constexpr Detail kCoarse{12, 6};

class Builder {
 public:
  std::uint32_t Vertex(Vec3 position, Vec3 normal, Vec2 uv) {
    mesh_.positions.push_back(position);
    mesh_.normals.push_back(glm::normalize(normal));
    mesh_.uvs.push_back(uv);
    return static_cast<std::uint32_t>(mesh_.positions.size() - 1);
  }
  // Adds a triangle wound to face the way its vertex normals point (so every shape gets the
  // winding rule of Mesh.h from its normals). Slivers of no area, at a sphere's poles, are left
  // out.
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const auto& p = mesh_.positions;
    const auto& n = mesh_.normals;
    const Vec3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
    if (glm::length(face) < 1e-9f) return;
    if (glm::dot(face, n[a] + n[b] + n[c]) > 0.0f) std::swap(b, c);
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
  }
  void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  Mesh Finish() {
    mesh_.ComputeBounds();
    return std::move(mesh_);
  }

 private:
  Mesh mesh_;
};

Mesh MakeBox() {
  Builder b;
  // Each face: its normal and the way up its texture goes. Its texture's u runs to the right
  // of someone facing it from outside, which in left-handed axes is cross(normal, up).
  const std::array<std::array<Vec3, 2>, 6> faces = {{
      {Vec3(1, 0, 0), Vec3(0, 1, 0)},
      {Vec3(-1, 0, 0), Vec3(0, 1, 0)},
      {Vec3(0, 0, 1), Vec3(0, 1, 0)},
      {Vec3(0, 0, -1), Vec3(0, 1, 0)},
      {Vec3(0, 1, 0), Vec3(0, 0, 1)},
      {Vec3(0, -1, 0), Vec3(0, 0, -1)},
  }};
  const std::array<Vec2, 4> uv = {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)};
  for (const auto& [n, v] : faces) {
    const Vec3 u = glm::cross(n, v);
    std::array<std::uint32_t, 4> corner{};
    for (int i = 0; i < 4; ++i) {
      const Vec3 p = 0.5f * n + (uv[i].x - 0.5f) * u + (uv[i].y - 0.5f) * v;
      corner[i] = b.Vertex(p, n, uv[i]);
    }
    b.Quad(corner[0], corner[1], corner[2], corner[3]);
  }
  return b.Finish();
}

// A sphere of radius 0.5 whose upper half is raised by `stretch` and lower half lowered by it:
// 0 gives the sphere, 0.5 the capsule (the two halves joined by a tube 1 tall).
Mesh MakeRoundedShape(float stretch, Detail detail) {
  const int kSegments = detail.segments, kRings = detail.rings;
  Builder b;
  const float r = 0.5f;
  const float height = 2.0f * (r + stretch);
  // Rings from the top pole down; the equator is taken twice when stretched, once per half.
  std::vector<std::pair<float, float>> rings;  // (polar angle, vertical shift)
  for (int i = 0; i <= kRings / 2; ++i) rings.emplace_back(math::kPi * i / kRings, stretch);
  for (int i = kRings / 2; i <= kRings; ++i) {
    if (i == kRings / 2 && stretch == 0.0f) continue;
    rings.emplace_back(math::kPi * i / kRings, -stretch);
  }
  std::vector<std::uint32_t> prev;
  for (const auto& [theta, shift] : rings) {
    std::vector<std::uint32_t> row;
    for (int s = 0; s <= kSegments; ++s) {  // the seam column is doubled for its texture
      const float phi = 2.0f * math::kPi * s / kSegments;
      const Vec3 n(std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi));
      const Vec3 p = r * n + Vec3(0, shift, 0);
      row.push_back(b.Vertex(p, n, Vec2(static_cast<float>(s) / kSegments, p.y / height + 0.5f)));
    }
    if (!prev.empty()) {
      for (int s = 0; s < kSegments; ++s) b.Quad(prev[s], prev[s + 1], row[s + 1], row[s]);
    }
    prev = std::move(row);
  }
  return b.Finish();
}

Mesh MakeCylinder(Detail detail) {
  const int kSegments = detail.segments;
  Builder b;
  const float r = 0.5f, half = 1.0f;
  std::vector<std::uint32_t> top, bottom;
  for (int s = 0; s <= kSegments; ++s) {
    const float phi = 2.0f * math::kPi * s / kSegments;
    const Vec3 n(std::sin(phi), 0, std::cos(phi));
    const float u = static_cast<float>(s) / kSegments;
    top.push_back(b.Vertex(r * n + Vec3(0, half, 0), n, Vec2(u, 1)));
    bottom.push_back(b.Vertex(r * n - Vec3(0, half, 0), n, Vec2(u, 0)));
  }
  for (int s = 0; s < kSegments; ++s) b.Quad(top[s], top[s + 1], bottom[s + 1], bottom[s]);
  for (const float side : {1.0f, -1.0f}) {  // the caps, as fans
    const Vec3 n(0, side, 0);
    const std::uint32_t centre = b.Vertex(Vec3(0, side * half, 0), n, Vec2(0.5f, 0.5f));
    std::vector<std::uint32_t> rim;
    for (int s = 0; s <= kSegments; ++s) {
      const float phi = 2.0f * math::kPi * s / kSegments;
      const Vec2 c(std::sin(phi), std::cos(phi));
      rim.push_back(b.Vertex(Vec3(r * c.x, side * half, r * c.y), n, 0.5f * c + 0.5f));
    }
    for (int s = 0; s < kSegments; ++s) b.Triangle(centre, rim[s], rim[s + 1]);
  }
  return b.Finish();
}

Mesh MakePlane() {
  Builder b;
  const Vec3 n(0, 1, 0);
  const std::uint32_t a = b.Vertex(Vec3(-0.5f, 0, -0.5f), n, Vec2(0, 0));
  const std::uint32_t c = b.Vertex(Vec3(0.5f, 0, -0.5f), n, Vec2(1, 0));
  const std::uint32_t d = b.Vertex(Vec3(0.5f, 0, 0.5f), n, Vec2(1, 1));
  const std::uint32_t e = b.Vertex(Vec3(-0.5f, 0, 0.5f), n, Vec2(0, 1));
  b.Quad(a, c, d, e);
  return b.Finish();
}

Mesh Make(MeshKind kind, Detail detail) {
  switch (kind) {
    case MeshKind::Box: return MakeBox();
    case MeshKind::Sphere: return MakeRoundedShape(0.0f, detail);
    case MeshKind::Capsule: return MakeRoundedShape(0.5f, detail);
    case MeshKind::Cylinder: return MakeCylinder(detail);
    case MeshKind::Plane: return MakePlane();
  }
  return {};
}

constexpr std::array<std::pair<MeshKind, std::string_view>, 5> kNames = {{
    {MeshKind::Box, "box"},
    {MeshKind::Sphere, "sphere"},
    {MeshKind::Capsule, "capsule"},
    {MeshKind::Cylinder, "cylinder"},
    {MeshKind::Plane, "plane"},
}};

}  // namespace

void Mesh::ComputeBounds() {
  if (positions.empty()) {
    boundsMin = boundsMax = Vec3(0.0f);
    return;
  }
  boundsMin = boundsMax = positions.front();
  for (const Vec3& p : positions) {
    boundsMin = glm::min(boundsMin, p);
    boundsMax = glm::max(boundsMax, p);
  }
}

namespace {

using PrimitiveSet = std::array<std::shared_ptr<const Mesh>, 5>;

PrimitiveSet MakeAll(Detail detail) {
  PrimitiveSet all;
  for (const auto& [k, name] : kNames) all[static_cast<std::size_t>(k)] = std::make_shared<const Mesh>(Make(k, detail));
  return all;
}

}  // namespace

std::shared_ptr<const Mesh> Mesh::Primitive(MeshKind kind) {
  // Built on first use, once, under the guarantee of static initialisation.
  static const PrimitiveSet meshes = MakeAll(kFine);
  return meshes[static_cast<std::size_t>(kind)];
}

std::shared_ptr<const Mesh> Mesh::Primitive(MeshKind kind, MeshDetail detail) {
  switch (detail) {
    case MeshDetail::Fine: return Primitive(kind);
    case MeshDetail::Medium: {
      static const PrimitiveSet meshes = MakeAll(kMedium);
      return meshes[static_cast<std::size_t>(kind)];
    }
    case MeshDetail::Coarse: break;
  }
  static const PrimitiveSet meshes = MakeAll(kCoarse);
  return meshes[static_cast<std::size_t>(kind)];
}

std::optional<MeshKind> Mesh::PrimitiveKind(const Mesh* mesh) {
  for (const auto& [k, name] : kNames) {
    if (Primitive(k).get() == mesh) return k;
  }
  return std::nullopt;
}

std::string_view MeshKindName(MeshKind kind) { return kNames[static_cast<std::size_t>(kind)].second; }

std::optional<MeshKind> MeshKindFromName(std::string_view name) {
  for (const auto& [k, n] : kNames) {
    if (n == name) return k;
  }
  return std::nullopt;
}

}  // namespace df
