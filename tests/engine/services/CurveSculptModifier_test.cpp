// The curve sculpt and the deformer that applies it: the curve's reading, which axis drives
// which offset, and how a reshaped mesh reaches the renderer (and when the original stays).
#include "engine/services/CurveSculptModifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/MeshDeformer.h"

namespace df {
namespace {

constexpr float kEps = 1e-5f;

struct CurveCase {
  const char* name;
  std::vector<Vec2> curve;
  float t;
  float expected;
};

class CurveReadingTest : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurveReadingTest, KeysAreJoinedByStraightStepsAndHeldBeyondTheEnds) {
  const CurveCase& c = GetParam();
  EXPECT_NEAR(CurveSculptModifier::Evaluate(c.curve, c.t), c.expected, kEps);
}

const std::vector<Vec2> kBulge{{0.2f, 0}, {0.5f, 2}, {1, 1}};
INSTANTIATE_TEST_SUITE_P(
    Curves, CurveReadingTest,
    ::testing::Values(CurveCase{"EmptyIsZero", {}, 0.5f, 0},
                      CurveCase{"BeforeFirstKey", kBulge, 0.0f, 0},
                      CurveCase{"OnAKey", kBulge, 0.5f, 2},
                      CurveCase{"BetweenKeys", kBulge, 0.35f, 1},
                      CurveCase{"FallingSide", kBulge, 0.75f, 1.5f},
                      CurveCase{"PastLastKey", kBulge, 3.0f, 1},
                      CurveCase{"SingleKeyIsFlat", {{0.5f, 4}}, 0.1f, 4},
                      CurveCase{"StepAtEqualTimes", {{0, 0}, {0.5f, 0}, {0.5f, 3}, {1, 3}}, 0.5f, 0},
                      CurveCase{"NanTimeReadsFirstKey", kBulge, std::nanf(""), 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A column of four vertices up the Y axis (heights 0, 1, 2, 4), one triangle fan-free strip:
// small enough to read every moved position.
std::shared_ptr<const Mesh> Column() {
  auto mesh = std::make_shared<Mesh>();
  mesh->positions = {{1, 0, 0}, {-1, 1, 0}, {1, 2, 1}, {-1, 4, -1}};
  mesh->normals.assign(4, Vec3{0, 0, -1});
  mesh->uvs.assign(4, Vec2{0, 0});
  mesh->indices = {0, 1, 2, 1, 3, 2};
  mesh->ComputeBounds();
  return mesh;
}

class SculptTest : public ::testing::Test {
 protected:
  SculptTest() {
    World::SetCurrent(&world);
    object = world.CreateObject("Leg");
    renderer = object->AddComponent<MeshRenderer>();
    renderer->mesh = original;
    deformer = object->AddComponent<MeshDeformer>();
    sculpt = object->AddComponent<CurveSculptModifier>();
  }
  ~SculptTest() override { world.Clear(); }

  World world;
  std::shared_ptr<const Mesh> original = Column();
  GameObject* object = nullptr;
  MeshRenderer* renderer = nullptr;
  MeshDeformer* deformer = nullptr;
  CurveSculptModifier* sculpt = nullptr;
};

TEST_F(SculptTest, TheDefaultSculptLeavesTheSharedMeshInPlace) {
  EXPECT_EQ(sculpt->xOffsetAxis, MeshAxis::Y);
  deformer->Refresh();
  EXPECT_EQ(renderer->mesh, original) << "no vertex moved: no copy";
}

TEST_F(SculptTest, TheDrivingAxisPicksWhereOnTheCurveEachVertexReads) {
  // X offset driven by height: t = y / 4, curve rising 0 → 2 over the whole height.
  sculpt->xOffsetCurve = {{0, 0}, {1, 2}};
  sculpt->xOffsetAmount = 0.5f;
  deformer->Refresh();
  ASSERT_NE(renderer->mesh, original);
  const auto& p = renderer->mesh->positions;
  EXPECT_NEAR(p[0].x, 1.0f, kEps);
  EXPECT_NEAR(p[1].x, -1.0f + 0.25f, kEps);
  EXPECT_NEAR(p[2].x, 1.0f + 0.5f, kEps);
  EXPECT_NEAR(p[3].x, -1.0f + 1.0f, kEps);
  EXPECT_EQ(p[3].y, 4.0f) << "only the X offset is set";
  EXPECT_EQ(original->positions[3].x, -1.0f) << "the original is never touched";
  EXPECT_NEAR(renderer->mesh->boundsMax.x, 1.5f, kEps);

  // The same curve driven by Z instead: t = (z + 1) / 2.
  sculpt->xOffsetAxis = MeshAxis::Z;
  deformer->Refresh();
  const auto& q = renderer->mesh->positions;
  EXPECT_NEAR(q[0].x, 1.0f + 0.5f, kEps);
  EXPECT_NEAR(q[2].x, 1.0f + 1.0f, kEps);
  EXPECT_NEAR(q[3].x, -1.0f, kEps);
}

TEST_F(SculptTest, FromTheCentreSwellsBothSidesAndAPullStopsAtTheCentreLine) {
  sculpt->sculptFromCentre = true;
  sculpt->xOffsetCurve = {{0, 0.5f}, {0.5f, 0.5f}, {0.5f, -3}, {1, -3}};  // swell low, pinch high
  deformer->Refresh();
  const auto& p = renderer->mesh->positions;
  EXPECT_NEAR(p[0].x, 1.5f, kEps);    // t 0: outwards on the right
  EXPECT_NEAR(p[1].x, -1.5f, kEps);   // t 0.25: outwards on the left
  EXPECT_NEAR(p[3].x, 0.0f, kEps);    // t 1: a pull of 3 stops on the centre line
}

TEST_F(SculptTest, ChangesRebuildOnceAndANewMeshOrDisablingRestoresTheOriginal) {
  sculpt->zOffsetCurve = {{0, 1}};
  deformer->Refresh();
  const std::shared_ptr<const Mesh> first = renderer->mesh;
  deformer->Refresh();
  EXPECT_EQ(renderer->mesh, first) << "unchanged settings: the same mesh, no new upload";
  EXPECT_NEAR(first->positions[0].z, 1.0f, kEps);

  sculpt->SetEnabled(false);
  deformer->Refresh();
  EXPECT_EQ(renderer->mesh, original) << "a disabled modifier moves nothing";
  sculpt->SetEnabled(true);

  // A mesh given to the renderer from outside becomes the new original.
  auto other = Mesh::Primitive(MeshKind::Plane);
  renderer->mesh = other;
  deformer->Refresh();
  EXPECT_EQ(deformer->original(), other);
  const Mesh& moved = *renderer->mesh;
  EXPECT_NEAR(moved.positions[0].z, other->positions[0].z + 1.0f, kEps);
  // Normals are made again from the moved triangles: a slid plane still faces up.
  for (const Vec3& n : moved.normals) EXPECT_NEAR(n.y, 1.0f, kEps);

  deformer->SetEnabled(false);
  EXPECT_EQ(renderer->mesh, other);
}

}  // namespace
}  // namespace df
