// Sight lines against drawn shapes, occluders that fade while they stand in the way, and a
// figure that faces the camera.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/FaceCamera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SeeThrough.h"
#include "engine/render/SightLine.h"
#include "engine/render/SightTarget.h"
#include "tests/EngineHost.h"

namespace df {
namespace {

// One shape at a pose and a segment that passes it by a hair or crosses it.
struct ShapeCase {
  const char* name;
  MeshKind kind;
  Vec3 position;
  Vec3 rotation;  // Euler degrees
  Vec3 scale;
  Segment segment;
  bool hits;
};

class SightLineShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(SightLineShapes, ASegmentHitsTheShapeDrawnNotItsBoundingBox) {
  const ShapeCase& c = GetParam();
  World world;
  GameObject* go = world.CreateObject("Shape");
  go->transform().SetPosition(c.position);
  go->transform().SetRotation(math::Euler(c.rotation));
  go->transform().SetLocalScale(c.scale);
  auto* r = go->AddComponent<MeshRenderer>();
  r->mesh = Mesh::Primitive(c.kind);
  EXPECT_EQ(SegmentHitsRenderer(*r, c.segment), c.hits);
  EXPECT_EQ(OpaqueShapes(world).Blockers(c.segment).size(), c.hits ? 1u : 0u);

  // The cheap bounds a set of segments is tested against first never pass over one that hits,
  // and do pass over segments far off.
  const RendererShape shape(*r);
  const Vec3 dir = glm::normalize(c.segment.to - c.segment.from);
  const Vec3 side = glm::normalize(glm::cross(dir, std::abs(dir.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0)));
  const Vec3 up = glm::cross(side, dir);
  if (c.hits) {
    EXPECT_TRUE(shape.WithinReach(c.segment, 0.0f));
    EXPECT_TRUE(shape.WithinReach(0.5f * (c.segment.from + c.segment.to), 0.5f * glm::distance(c.segment.from, c.segment.to)));
    EXPECT_TRUE(shape.WithinSlab(c.segment.from, side, 0.0f));
    EXPECT_TRUE(shape.WithinSlab(c.segment.to, up, 0.0f));
  }
  const Vec3 away = 10.0f * side;
  EXPECT_FALSE(shape.WithinReach(Segment{c.segment.from + away, c.segment.to + away}, 1.0f));
  EXPECT_FALSE(shape.WithinSlab(c.segment.from + away, side, 1.0f));
}

// A line along +Z at height y and sideways x, from z = -5 to z = 5.
Segment Along(float x, float y) { return {{x, y, -5}, {x, y, 5}}; }

INSTANTIATE_TEST_SUITE_P(
    Kinds, SightLineShapes,
    ::testing::Values(
        ShapeCase{"BoxThrough", MeshKind::Box, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, Along(0.45f, 0), true},
        ShapeCase{"BoxBeside", MeshKind::Box, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, Along(0.55f, 0), false},
        ShapeCase{"BoxStretched", MeshKind::Box, {0, 0, 0}, {0, 0, 0}, {4, 1, 1}, Along(1.9f, 0), true},
        // Turned 45 degrees about y, a unit box reaches 0.707 sideways.
        ShapeCase{"BoxTurned", MeshKind::Box, {0, 0, 0}, {0, 45, 0}, {1, 1, 1}, Along(0.65f, 0), true},
        ShapeCase{"BoxMoved", MeshKind::Box, {3, 0, 0}, {0, 0, 0}, {1, 1, 1}, Along(0, 0), false},
        ShapeCase{"SegmentStopsShort", MeshKind::Box, {0, 0, 4}, {0, 0, 0}, {1, 1, 1}, {{0, 0, -5}, {0, 0, 3}},
                  false},
        // A sphere's bounding box corner is empty: a line past the corner misses it.
        ShapeCase{"SphereCentre", MeshKind::Sphere, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, Along(0, 0), true},
        ShapeCase{"SphereBoxCorner", MeshKind::Sphere, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, Along(0.4f, 0.4f), false},
        ShapeCase{"CapsuleCap", MeshKind::Capsule, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, Along(0, 0.95f), true},
        ShapeCase{"CapsuleCapCorner", MeshKind::Capsule, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, Along(0.4f, 0.95f),
                  false},
        ShapeCase{"CylinderEdge", MeshKind::Cylinder, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, Along(0.45f, 0.95f), true},
        ShapeCase{"CylinderUpItsSide", MeshKind::Cylinder, {0, 0, 0}, {0, 0, 0}, {1, 1, 1},
                  {{0.3f, -5, 0.3f}, {0.3f, 5, 0.3f}}, true},
        ShapeCase{"CylinderUpItsBoxCorner", MeshKind::Cylinder, {0, 0, 0}, {0, 0, 0}, {1, 1, 1},
                  {{0.4f, -5, 0.4f}, {0.4f, 5, 0.4f}}, false},
        ShapeCase{"CylinderAboveItsTop", MeshKind::Cylinder, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, Along(0, 1.05f),
                  false},
        // A plane stands up when turned about x; a line through it hits, one beside misses.
        ShapeCase{"PlaneUpright", MeshKind::Plane, {0, 0, 0}, {-90, 0, 0}, {1, 1, 1}, Along(0.3f, 0.3f), true},
        ShapeCase{"PlaneFlatAlong", MeshKind::Plane, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, Along(0, 0.1f), false}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST(SightLine, OpaqueShapesSkipsTheSubjectSeeThroughHiddenAndGroundUnderfoot) {
  World world;
  auto box = [&](const char* name, Vec3 at, Vec3 scale, Transform* parent = nullptr) {
    GameObject* go = world.CreateObject(name, parent);
    go->transform().SetPosition(at);
    go->transform().SetLocalScale(scale);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = Mesh::Primitive(MeshKind::Box);
    return r;
  };
  MeshRenderer* subject = box("Subject", {0, 1, 0}, {1, 2, 1});
  box("Bag", {0, 0.1f, -0.7f}, {0.3f, 0.1f, 0.3f}, &subject->transform());
  box("Wall", {0, 1, -3}, {4, 3, 0.2f});
  MeshRenderer* glass = box("Glass", {0, 1, -4}, {4, 3, 0.2f});
  glass->material().color.a = 0.5f;
  MeshRenderer* hidden = box("Hidden", {0, 1, -5}, {4, 3, 0.2f});
  hidden->gameObject().SetActive(false);
  box("Floor", {0, -0.05f, -3}, {20, 0.1f, 20});
  const Segment sight{{0, 1, -10}, {0, -0.02f, 0}};

  const auto all = OpaqueShapes(world).Blockers(sight);
  std::vector<std::string> names;
  for (const MeshRenderer* r : all) names.push_back(r->gameObject().name);
  EXPECT_EQ(names, (std::vector<std::string>{"Subject", "Bag", "Wall", "Floor"}));

  names.clear();
  for (const MeshRenderer* r : OpaqueShapes(world).Blockers(sight, &subject->gameObject(), 0.5f)) {
    names.push_back(r->gameObject().name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Wall"})) << "the subject, its bag and the floor underfoot are skipped";
}

// A camera looking along +Z at a target 10 units ahead, with a wall that can be moved into the
// line between them.
class SeeThroughTest : public ::testing::Test, protected df::test::WorldHost {
 protected:
  void SetUp() override {
    Input::SetScreenSize(540, 960);
    GameObject* cam = world.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    GameObject* target = world.CreateObject("Target");
    target->transform().SetPosition({0, 0, 10});
    target->AddComponent<SightTarget>()->points = {{0, 0, 0}};
    wall = world.CreateObject("Wall");
    wall->transform().SetPosition({5, 0, 8});  // beside the line and out of the foreground
    see = wall->AddComponent<SeeThrough>();
    GameObject* face = world.CreateObject("Face", &wall->transform());
    face->transform().SetLocalScale({2, 2, 0.2f});
    renderer = face->AddComponent<MeshRenderer>();
    renderer->mesh = Mesh::Primitive(MeshKind::Box);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(1.0f / 60);
  }
  [[nodiscard]] float Alpha() const { return renderer->renderedMaterial().color.a; }

  GameObject* wall = nullptr;
  SeeThrough* see = nullptr;
  MeshRenderer* renderer = nullptr;
};

TEST_F(SeeThroughTest, FadesWhileInTheLineToTheTargetAndComesBackOnceClear) {
  Frames(2);
  EXPECT_FALSE(see->inTheWay());
  EXPECT_FALSE(renderer->hasOwnMaterial()) << "nothing is copied while it stays clear";

  wall->transform().SetPosition({0, 0, 8});
  Frames(1);
  EXPECT_TRUE(see->inTheWay());
  EXPECT_GT(Alpha(), see->alpha) << "the fade takes its time";
  EXPECT_LT(Alpha(), 1.0f);
  Frames(static_cast<int>(see->fadeSeconds * 60) + 1);
  EXPECT_FLOAT_EQ(Alpha(), see->alpha);

  wall->transform().SetPosition({5, 0, 8});
  Frames(static_cast<int>(see->fadeSeconds * 60) + 1);
  EXPECT_FALSE(see->inTheWay());
  EXPECT_FLOAT_EQ(Alpha(), 1.0f);
}

TEST_F(SeeThroughTest, FadesInTheForegroundEvenOffTheSightLine) {
  wall->transform().SetPosition({0.5f, -1.5f, kForegroundLength - 1.0f});
  Frames(1);
  EXPECT_TRUE(see->inTheWay()) << "close in front of the camera, below the line to the target";
  see->foreground = false;
  Frames(1);
  EXPECT_FALSE(see->inTheWay());
}

// A small ball set on any single foreground line, near its start or its end, fades; one set
// between the lines does not. Every line counts, whichever part of the picture it crosses.
TEST_F(SeeThroughTest, ASmallThingOnAnyOneForegroundLineFades) {
  std::vector<Segment> lines;
  ForegroundLines(*GameObject::Find("Main Camera")->GetComponent<Camera>(), 540, 960, kForegroundLength, lines);
  ASSERT_EQ(lines.size(), 25u);
  renderer->mesh = Mesh::Primitive(MeshKind::Sphere);
  renderer->transform().SetLocalScale(Vec3(0.1f));
  auto at = [&](const Segment& s, float t) { return s.from + (s.to - s.from) * t; };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    for (float t : {0.15f, 0.5f, 0.98f}) {
      SCOPED_TRACE("line " + std::to_string(i) + " at " + std::to_string(t));
      wall->transform().SetPosition(at(lines[i], t));
      Frames(1);
      EXPECT_TRUE(see->inTheWay());
    }
  }
  // Between the four lines round the middle of the lower left quarter, and past the lines' end.
  const Vec3 between = 0.25f * (at(lines[5], 0.9f) + at(lines[6], 0.9f) + at(lines[10], 0.9f) + at(lines[11], 0.9f));
  for (Vec3 clear : {between, at(lines[0], 1.1f)}) {
    wall->transform().SetPosition(clear);
    Frames(1);
    EXPECT_FALSE(see->inTheWay());
  }
}

// What an occluder is checked with follows its renderers' poses and meshes from frame to frame:
// a piece that moves under a still parent, or that is given a bigger mesh where it stands,
// fades the frame it comes into the way.
TEST_F(SeeThroughTest, APieceMovedOrGivenABiggerMeshFadesAtOnce) {
  wall->transform().SetPosition({3, 0, 8});  // the face reaches from x = 2 to 4: clear
  Frames(2);
  ASSERT_FALSE(see->inTheWay());

  auto wide = std::make_shared<Mesh>();
  wide->positions = {{-2, -0.5f, -0.5f}, {2, 0.5f, 0.5f}};
  wide->ComputeBounds();
  renderer->mesh = wide;  // now from x = -1 to 7, across the line
  Frames(1);
  EXPECT_TRUE(see->inTheWay());
  renderer->mesh = Mesh::Primitive(MeshKind::Box);
  Frames(1);
  EXPECT_FALSE(see->inTheWay());

  renderer->transform().SetLocalPosition({-3, 0, 0});  // the face alone moves onto the line
  Frames(1);
  EXPECT_TRUE(see->inTheWay());
}

// Parts that turn or keep moving under a still occluder: an arm turned about a pivot beside
// the line swings into it (turning alone never leaves the occluder's bound), and a piece
// moved a little every frame (far more often than its bound is worked out again) is still
// found the frame it comes into the way.
TEST_F(SeeThroughTest, TurningAndRestlessPartsFadeTheFrameTheyComeIntoTheWay) {
  renderer->transform().SetLocalScale({0.2f, 0.2f, 0.2f});
  GameObject* pivot = world.CreateObject("Pivot", &wall->transform());
  pivot->transform().SetLocalPosition({-2.5f, 0, 0});  // 2.5 units beside the line at x = 5
  GameObject* arm = world.CreateObject("Arm", &pivot->transform());
  arm->transform().SetLocalPosition({0, 1.5f, 0});  // pointing up, clear of the line
  arm->transform().SetLocalScale({0.2f, 3, 0.2f});
  arm->AddComponent<MeshRenderer>()->mesh = Mesh::Primitive(MeshKind::Box);
  see->Start();  // gather the new arm
  Frames(2);
  ASSERT_FALSE(see->inTheWay());
  for (float degrees : {30.0f, 60.0f, 80.0f, 90.0f}) {  // towards -x, down onto the line at 90
    pivot->transform().SetLocalEulerAngles({0, 0, degrees});
    Frames(1);
    EXPECT_EQ(see->inTheWay(), degrees == 90.0f) << degrees << " degrees";
  }
  pivot->transform().SetLocalEulerAngles({0, 0, 0});
  for (int step = 0; step < 25; ++step) {
    const float x = 1.95f - 0.1f * static_cast<float>(step);  // where the upright arm stands
    pivot->transform().SetLocalPosition({x - 5.0f, -1.0f, 0});
    Frames(1);
    EXPECT_EQ(see->inTheWay(), std::abs(x) < 0.1f) << "arm at x " << x;
  }
}

TEST_F(SeeThroughTest, KeepsTheMaterialsOwnAlphaAndOneSetByOthersMeanwhile) {
  renderer->material().color.a = 0.8f;
  wall->transform().SetPosition({0, 0, 8});
  Frames(30);
  EXPECT_FLOAT_EQ(Alpha(), 0.8f * see->alpha);
  renderer->material().color = {1, 0, 0, 0.6f};  // a game fade writes its own alpha
  Frames(1);
  EXPECT_FLOAT_EQ(Alpha(), 0.6f * see->alpha);
  wall->transform().SetPosition({5, 0, 8});
  Frames(30);
  EXPECT_FLOAT_EQ(Alpha(), 0.6f) << "back to the alpha last set by the game";
}

TEST_F(SeeThroughTest, AFarOccluderIsNotCheckedAndATargetSwitchedOffIsNotKept) {
  see->reach = 2.0f;
  wall->transform().SetPosition({0, 0, 8});
  Frames(2);
  EXPECT_FALSE(see->inTheWay()) << "beyond its reach from the camera";
  see->reach = 16.0f;
  GameObject::Find("Target")->SetActive(false);
  Frames(2);
  EXPECT_FALSE(see->inTheWay()) << "no target to keep in sight";
}

}  // namespace
}  // namespace df

namespace df {
namespace {

// A still figure turns about the up axis to face the camera wherever it circles, and only
// about that axis.
TEST(FaceCameraTest, TurnsItsHeadingTowardsTheCameraEachFrame) {
  df::test::WorldHost host;
  World& world = host.world;
  Engine& engine = host.engine;
  GameObject* cam = world.CreateObject("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<Camera>();
  GameObject* figure = world.CreateObject("Figure");
  figure->transform().SetPosition({0, 0, 0});
  figure->AddComponent<FaceCamera>();
  for (const Vec3 at : {Vec3{0, 3, 7}, Vec3{7, 3, 0}, Vec3{-5, 8, -5}}) {
    cam->transform().SetPosition(at);
    engine.RunFrame(1.0f / 60);
    const Vec3 forward = figure->transform().rotation() * math::kForward;
    const Vec3 flat = glm::normalize(Vec3(at.x, 0, at.z));
    EXPECT_NEAR(forward.x, flat.x, 1e-4f);
    EXPECT_NEAR(forward.y, 0.0f, 1e-4f) << "it does not tilt";
    EXPECT_NEAR(forward.z, flat.z, 1e-4f);
  }
}

}  // namespace
}  // namespace df
