// The built-in meshes: well formed, facing outwards, and of the documented size.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "engine/render/Mesh.h"

namespace df {
namespace {

// Checks each built-in mesh kind at each level of detail against a table of expected sizes and
// volumes. One helper tests a mesh's arrays, normals, winding, enclosed volume and bounds; the
// parameterised tests call it with a tighter volume tolerance for the fine cut than for the
// coarser ones. They also check that asking twice returns the same mesh object, and that only the
// fine cut can be traced back to its kind.
struct Primitive {
  MeshKind kind;
  Vec3 size;                      // extent of the bounds
  std::optional<float> volume;    // closed shapes only
};
void PrintTo(const Primitive& p, std::ostream* os) { *os << MeshKindName(p.kind); }

class MeshPrimitives : public ::testing::TestWithParam<Primitive> {};

// Well formed, facing outwards, of the documented size and (for closed shapes) the volume
// within `volumeTolerance` (a fraction).
void ExpectShape(const std::shared_ptr<const Mesh>& mesh, const Primitive& p, double volumeTolerance) {
  // A failed ASSERT leaves only this helper, so the calling test carries on with its own checks.
  ASSERT_TRUE(mesh);
  const std::size_t n = mesh->positions.size();
  ASSERT_EQ(mesh->normals.size(), n);
  ASSERT_EQ(mesh->uvs.size(), n);
  ASSERT_EQ(mesh->indices.size() % 3, 0u);
  ASSERT_GT(mesh->triangleCount(), 0u);

  for (std::size_t i = 0; i < n; ++i) {
    EXPECT_NEAR(glm::length(mesh->normals[i]), 1.0f, 1e-5f);
    // The closed shapes are centred on the origin, so a vertex's position also points outwards.
    // The plane passes through the origin, where that product would be zero, so up is used
    // instead.
    const Vec3 outward = p.kind == MeshKind::Plane ? math::kUp : mesh->positions[i];
    EXPECT_GT(glm::dot(mesh->normals[i], outward), 0.0f) << "vertex " << i;
    EXPECT_TRUE(mesh->uvs[i].x >= 0 && mesh->uvs[i].x <= 1 && mesh->uvs[i].y >= 0 && mesh->uvs[i].y <= 1);
  }
  // Counter-clockwise from outside: in left-handed axes the edge cross product points inwards.
  // Summing the signed volumes of the triangles' cones from the origin gives the enclosed
  // volume only for a closed surface wound this way throughout.
  double volume = 0.0;
  for (std::size_t t = 0; t < mesh->indices.size(); t += 3) {
    const std::uint32_t ia = mesh->indices[t], ib = mesh->indices[t + 1], ic = mesh->indices[t + 2];
    // Checked before the positions are read, since a bad index would read past the end of the
    // arrays.
    ASSERT_LT(std::max({ia, ib, ic}), n);
    const Vec3 a = mesh->positions[ia], b = mesh->positions[ib], c = mesh->positions[ic];
    const Vec3 inward = glm::cross(b - a, c - a);
    // The sum of the corner normals stands for the face's outward side, which also works where
    // smooth shading gives each corner a different normal.
    EXPECT_LT(glm::dot(inward, mesh->normals[ia] + mesh->normals[ib] + mesh->normals[ic]), 0.0f)
        << "triangle " << t / 3;
    // Subtracted because this winding makes the triple product negative. For the unit box each of
    // 12 triangles adds 1/12, giving 1.
    volume -= glm::dot(a, glm::cross(b, c)) / 6.0;
  }
  if (p.volume) {
    // Flat facets cut inside a curved surface, so round shapes fall a little short of the exact
    // volume. For the sphere, 0.02 allows about 0.01 either way around 0.524.
    EXPECT_NEAR(volume, *p.volume, volumeTolerance * *p.volume);
  }

  EXPECT_LE(glm::distance(mesh->boundsMax - mesh->boundsMin, p.size), 1e-5f);
  // The two corners cancel only when the bounds reach equally far on both sides of the origin.
  EXPECT_LE(glm::length(mesh->boundsMax + mesh->boundsMin), 1e-5f) << "centred on the origin";
}

TEST_P(MeshPrimitives, IsWellFormedAndFacesOutwards) {
  const Primitive& p = GetParam();
  const auto mesh = Mesh::Primitive(p.kind);
  ExpectShape(mesh, p, 0.02);
  EXPECT_EQ(Mesh::Primitive(p.kind), mesh) << "made once and shared";
  EXPECT_EQ(Mesh::Primitive(p.kind, MeshDetail::Fine), mesh);
}

TEST_P(MeshPrimitives, CoarserCutsKeepTheShapeWithFewerTriangles) {
  const Primitive& p = GetParam();
  // Holds the count of the previous cut, so medium is compared with fine and coarse with medium.
  std::size_t finer = Mesh::Primitive(p.kind)->triangleCount();
  for (const MeshDetail detail : {MeshDetail::Medium, MeshDetail::Coarse}) {
    SCOPED_TRACE(detail == MeshDetail::Medium ? "medium" : "coarse");
    const auto mesh = Mesh::Primitive(p.kind, detail);
    ExpectShape(mesh, p, 0.12);
    const bool round = p.kind != MeshKind::Box && p.kind != MeshKind::Plane;
    if (round) {
      EXPECT_LT(mesh->triangleCount(), finer);
    } else {
      // Flat faces gain nothing from more triangles, so the box and the plane keep their count at
      // each detail.
      EXPECT_EQ(mesh->triangleCount(), finer);
    }
    finer = mesh->triangleCount();
    EXPECT_EQ(Mesh::Primitive(p.kind, detail), mesh) << "made once and shared";
    EXPECT_EQ(Mesh::PrimitiveKind(mesh.get()), std::nullopt) << "only the fine cut names its kind";
  }
  EXPECT_EQ(Mesh::PrimitiveKind(Mesh::Primitive(p.kind).get()), p.kind);
}

constexpr float kPi = math::kPi;
// Radius is 0.5 throughout, hence 0.25 for its square and 0.125 for its cube. The capsule is a
// cylinder of height 1 plus two half spheres, 0.785 + 0.524 = 1.309, and 2 tall in all. The plane
// encloses nothing, so it has no volume to check.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MeshPrimitives,
    ::testing::Values(Primitive{MeshKind::Box, {1, 1, 1}, 1.0f},
                      Primitive{MeshKind::Sphere, {1, 1, 1}, 4.0f / 3 * kPi * 0.125f},
                      Primitive{MeshKind::Capsule, {1, 2, 1}, kPi * 0.25f + 4.0f / 3 * kPi * 0.125f},
                      Primitive{MeshKind::Cylinder, {1, 2, 1}, kPi * 0.25f * 2},
                      Primitive{MeshKind::Plane, {1, 0, 1}, std::nullopt}),
    [](const auto& info) { return std::string(MeshKindName(info.param.kind)); });

TEST(MeshKindNames, RoundTripAndRejectUnknown) {
  for (const MeshKind k : {MeshKind::Box, MeshKind::Sphere, MeshKind::Capsule, MeshKind::Cylinder, MeshKind::Plane}) {
    EXPECT_EQ(MeshKindFromName(MeshKindName(k)), k);
  }
  EXPECT_FALSE(MeshKindFromName("cube"));
  // The lookup is case-sensitive: a capital letter is enough to make a name unknown.
  EXPECT_FALSE(MeshKindFromName("Box"));
}

}  // namespace
}  // namespace df
