// The camera's projection: where world points land on screen, and rays back from the screen.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderRegistration.h"
#include "engine/scene/Template.h"
#include "tests/EngineHost.h"

namespace df {
namespace {

// Projects points from world to screen and casts rays back, once for each pose in the table. The
// points are built from the camera's own forward, right and up axes, so the same expected pixels
// hold however the camera stands or rolls. Screen x and y are in pixels with y growing upwards,
// and z is the depth along the view direction. The last two tests make their own worlds, each with
// an engine, and follow how the camera lookups change as cameras are tagged, switched off, copied
// and destroyed.
constexpr float kW = 540, kH = 960;

struct Pose {
  std::string name;
  Vec3 position;
  Vec3 euler;  // degrees
};
// GoogleTest finds this by argument-dependent lookup, so a failing case prints the pose's name
// instead of its raw bytes.
void PrintTo(const Pose& pose, std::ostream* os) { *os << pose.name; }

class CameraTest : public ::testing::TestWithParam<Pose>, protected df::test::WorldHost {
 protected:
  void SetUp() override {
    camera = world.CreateObject("Main Camera")->AddComponent<Camera>();
    camera->transform().SetPositionAndRotation(GetParam().position, math::Euler(GetParam().euler));
  }
  [[nodiscard]] Vec3 Forward() const { return camera->transform().forward(); }
  [[nodiscard]] Vec3 Right() const { return camera->transform().right(); }
  [[nodiscard]] Vec3 Up() const { return camera->transform().up(); }
  Camera* camera = nullptr;
};

TEST_P(CameraTest, PointAheadIsInTheScreenCentre) {
  const Vec3 screen = camera->WorldToScreenPoint(camera->transform().position() + 10.0f * Forward(), kW, kH);
  EXPECT_NEAR(screen.x, kW / 2, 1e-2f);
  EXPECT_NEAR(screen.y, kH / 2, 1e-2f);
  EXPECT_NEAR(screen.z, 10.0f, 1e-4f);
}

TEST_P(CameraTest, RightIsRightAndUpIsUpOnScreen) {
  const Vec3 ahead = camera->transform().position() + 10.0f * Forward();
  const Vec3 right = camera->WorldToScreenPoint(ahead + Right(), kW, kH);
  const Vec3 up = camera->WorldToScreenPoint(ahead + Up(), kW, kH);
  EXPECT_GT(right.x, kW / 2 + 1);
  EXPECT_NEAR(right.y, kH / 2, 1e-2f);
  EXPECT_GT(up.y, kH / 2 + 1);
  EXPECT_NEAR(up.x, kW / 2, 1e-2f);
  // A point behind still gets a result, so callers have to read the sign of z to tell it from one
  // in front.
  EXPECT_LT(camera->WorldToScreenPoint(camera->transform().position() - Forward(), kW, kH).z, 0.0f)
      << "behind the camera";
}

TEST_P(CameraTest, FieldOfViewIsVerticalAndSpansTheScreenHeight) {
  // A point at half the vertical field of view above the view direction sits on the top edge.
  const float half = camera->fieldOfView / 2 * math::kDeg2Rad;
  // Adding tan(half) along up for each unit forward tilts the point by exactly half the angle. At
  // a 60 degree field of view that is 5.77 units up at depth 10.
  const Vec3 p = camera->transform().position() + 10.0f * (Forward() + std::tan(half) * Up());
  EXPECT_NEAR(camera->WorldToScreenPoint(p, kW, kH).y, kH, 0.05f);
  // Horizontally the view is as much narrower as the portrait screen.
  const Vec3 q = camera->transform().position() + 10.0f * (Forward() + std::tan(half) * kW / kH * Right());
  // kW / kH is 0.5625, so a 60 degree vertical view would be about 36 degrees wide.
  EXPECT_NEAR(camera->WorldToScreenPoint(q, kW, kH).x, kW, 0.05f);
}

TEST_P(CameraTest, ATallerScreenKeepsTheSidesAndSeesMoreAboveAndBelow) {
  // 9:19.5 (a phone): the point on the side edge at 9:16 is on the side edge still, and the
  // point on the top edge at 9:16 is now inside the screen; wider screens keep the vertical field.
  const float half = camera->fieldOfView / 2 * math::kDeg2Rad;
  const Vec3 side = camera->transform().position() + 10.0f * (Forward() + std::tan(half) * kW / kH * Right());
  const Vec3 top = camera->transform().position() + 10.0f * (Forward() + std::tan(half) * Up());
  const float tallH = kW * 19.5f / 9.0f;
  EXPECT_NEAR(camera->WorldToScreenPoint(side, kW, tallH).x, kW, 0.05f);
  EXPECT_LT(camera->WorldToScreenPoint(top, kW, tallH).y, tallH - 100.0f);
  EXPECT_NEAR(camera->WorldToScreenPoint(top, 1000.0f, kH).y, kH, 0.05f);
}

TEST_P(CameraTest, RayThroughAPixelPassesThroughWhatIsDrawnThere) {
  const Vec3 eye = camera->transform().position();
  for (const Vec3 offset : {Vec3(0, 0, 12), Vec3(3, -2, 20), Vec3(-4, 5, 9)}) {
    const Vec3 world = eye + offset.x * Right() + offset.y * Up() + offset.z * Forward();
    const Vec3 screen = camera->WorldToScreenPoint(world, kW, kH);
    const Ray ray = camera->ScreenPointToRay({screen.x, screen.y}, kW, kH);
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    // Measured along the view direction, not along the ray: an off-centre ray starts further from
    // the eye than the near distance, yet at the same depth.
    EXPECT_NEAR(glm::dot(ray.origin - eye, Forward()), camera->nearClipPlane, 1e-3f) << "starts on the near plane";
    // With a unit direction the dot product is the ray parameter nearest to the point, so the
    // distance checked next is the ray's miss.
    const float along = glm::dot(world - ray.origin, ray.direction);
    EXPECT_LE(glm::distance(ray.GetPoint(along), world), 1e-2f);
  }
}

INSTANTIATE_TEST_SUITE_P(Poses, CameraTest,
                         ::testing::Values(Pose{"AtOrigin", {0, 0, 0}, {0, 0, 0}},
                                           Pose{"TurnedRight", {2, 1, -3}, {0, 90, 0}},
                                           Pose{"LookingDownAtAnAngle", {0, 8, -6}, {35, -40, 0}},
                                           Pose{"Rolled", {1, 1, 1}, {10, 20, 30}}),
                         [](const auto& info) { return info.param.name; });

TEST(CameraMain, PrefersTheTaggedActiveCamera) {
  df::test::WorldHost host;
  World& world = host.world;
  EXPECT_EQ(Camera::main(), nullptr);
  auto* other = world.CreateObject("Other")->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), other);
  GameObject* mainObject = world.CreateObject("Main Camera");
  mainObject->tag = "MainCamera";
  auto* tagged = mainObject->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), tagged);
  mainObject->SetActive(false);
  EXPECT_EQ(Camera::main(), other);
  other->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

// The quick "no camera here" answer: any camera of that world counts (switched off, inactive,
// a copy), none of another world does, and a destroyed one stops counting.
TEST(CameraMain, AnyInKnowsWhichWorldHoldsACamera) {
  RegisterRenderComponents();  // for the copy
  df::test::ContextHost host;
  World first;
  World second;
  Engine engine(first);
  EXPECT_FALSE(Camera::AnyIn(first));
  GameObject* object = first.CreateObject("Camera");
  auto* camera = object->AddComponent<Camera>();
  camera->fieldOfView = 40.0f;
  EXPECT_TRUE(Camera::AnyIn(first));
  EXPECT_FALSE(Camera::AnyIn(second));
  camera->SetEnabled(false);
  object->SetActive(false);
  EXPECT_TRUE(Camera::AnyIn(first));
  GameObject* copy = Instantiate(*object);
  ASSERT_NE(copy->GetComponent<Camera>(), nullptr);
  EXPECT_EQ(copy->GetComponent<Camera>()->fieldOfView, 40.0f);
  Destroy(object);
  engine.RunFrame(1.0f / 60.0f);
  EXPECT_TRUE(Camera::AnyIn(first));  // the copy
  Destroy(copy);
  engine.RunFrame(1.0f / 60.0f);
  EXPECT_FALSE(Camera::AnyIn(first));
  EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace df
