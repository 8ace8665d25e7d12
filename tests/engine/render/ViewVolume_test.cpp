// The view volume test the renderer culls with: boxes placed by their object's pose (moved,
// turned, scaled, mirrored, flat) inside, across and outside each side of a camera's view.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/ViewVolume.h"
#include "tests/EngineHost.h"

namespace df {
namespace {

constexpr float kAspect = 540.0f / 960.0f;

struct Placement {
  std::string name;
  Vec3 position;
  Vec3 euler;  // degrees
  Vec3 scale;
  bool inView;
};
void PrintTo(const Placement& p, std::ostream* os) { *os << p.name; }

// A unit box (the mesh's bounds) placed by `p`, seen by a camera at the origin looking along
// +Z with a 60° vertical field of view on a portrait screen: at a depth of 10 the picture
// spans x within ±3.25 and y within ±5.77.
class ViewVolumeTest : public ::testing::TestWithParam<Placement> {};

TEST_P(ViewVolumeTest, KeepsWhatReachesIntoThePictureAndDropsWhatLiesOutside) {
  df::test::WorldHost host;
  World& world = host.world;
  auto* camera = world.CreateObject("Main Camera")->AddComponent<Camera>();
  const Placement& p = GetParam();
  const Mat4 model = glm::translate(Mat4(1.0f), p.position) * glm::mat4_cast(math::Euler(p.euler)) *
                     glm::scale(Mat4(1.0f), p.scale);
  const Mesh& box = *Mesh::Primitive(MeshKind::Box);
  EXPECT_EQ(BoxMayBeInView(camera->ProjectionMatrix(kAspect) * camera->ViewMatrix() * model, box.boundsMin,
                           box.boundsMax),
            p.inView);
}

INSTANTIATE_TEST_SUITE_P(
    Placements, ViewVolumeTest,
    ::testing::Values(Placement{"Ahead", {0, 0, 10}, {0, 0, 0}, Vec3(1), true},
                      Placement{"BehindTheCamera", {0, 0, -5}, {0, 0, 0}, Vec3(1), false},
                      Placement{"AroundTheCamera", {0, 0, 0}, {0, 0, 0}, Vec3(2), true},
                      Placement{"PastTheRightEdge", {6, 0, 10}, {0, 0, 0}, Vec3(1), false},
                      Placement{"PastTheLeftEdge", {-6, 0, 10}, {0, 0, 0}, Vec3(1), false},
                      Placement{"AboveTheTop", {0, 8, 10}, {0, 0, 0}, Vec3(1), false},
                      Placement{"BelowTheBottom", {0, -8, 10}, {0, 0, 0}, Vec3(1), false},
                      Placement{"BeyondTheFarPlane", {0, 0, 1100}, {0, 0, 0}, Vec3(1), false},
                      // The origin lies outside; the stretched box reaches from x 2 to 10.
                      Placement{"OriginOutsideMeshReachingIn", {6, 0, 10}, {0, 0, 0}, {8, 1, 1}, true},
                      // Long along z, then turned a quarter about y: it lies along x, from 2 to 10.
                      Placement{"TurnedToReachIn", {6, 0, 10}, {0, 90, 0}, {1, 1, 8}, true},
                      Placement{"TurnedToReachAway", {6, 0, 10}, {0, 90, 0}, {8, 1, 1}, false},
                      Placement{"TiltedDownIntoView", {0, 9, 10}, {0, 0, 90}, {12, 1, 1}, true},
                      Placement{"MirroredAhead", {0, 0, 10}, {0, 0, 0}, {-1, 1, 1}, true},
                      Placement{"MirroredOutside", {6, 0, 10}, {0, 0, 0}, {-1, 1, 1}, false},
                      Placement{"SquashedFlatAhead", {0, 0, 10}, {0, 0, 0}, {1, 1, 0}, true}),
    [](const auto& info) { return info.param.name; });

// Whatever the camera's pose and the box's, a box with any point inside the picture passes.
TEST(ViewVolume, NeverDropsABoxWithAPointInThePicture) {
  df::test::WorldHost host;
  World& world = host.world;
  Random::Seed(11);
  auto* camera = world.CreateObject("Main Camera")->AddComponent<Camera>();
  int seen = 0, dropped = 0;
  for (int trial = 0; trial < 1000; ++trial) {
    camera->transform().SetPositionAndRotation(
        {Random::Range(-5.0f, 5.0f), Random::Range(0.0f, 8.0f), Random::Range(-10.0f, 0.0f)},
        math::Euler({Random::Range(-40.0f, 40.0f), Random::Range(-180.0f, 180.0f), 0}));
    const Vec3 scale(Random::Range(-3.0f, 3.0f), Random::Range(0.0f, 3.0f), Random::Range(0.1f, 9.0f));
    const Mat4 model =
        glm::translate(Mat4(1.0f), Vec3(Random::Range(-15.0f, 15.0f), Random::Range(-5.0f, 10.0f),
                                        Random::Range(-15.0f, 15.0f))) *
        glm::mat4_cast(math::Euler({Random::Range(0.0f, 360.0f), Random::Range(0.0f, 360.0f), 0})) *
        glm::scale(Mat4(1.0f), scale);
    const Mat4 toClip = camera->ProjectionMatrix(kAspect) * camera->ViewMatrix() * model;
    bool anyInside = false;
    for (int i = 0; i <= 6 && !anyInside; ++i) {
      for (int j = 0; j <= 6 && !anyInside; ++j) {
        for (int k = 0; k <= 6 && !anyInside; ++k) {
          const Vec4 c = toClip * Vec4(Vec3(i, j, k) / 6.0f - 0.5f, 1.0f);
          anyInside = std::abs(c.x) <= c.w && std::abs(c.y) <= c.w && std::abs(c.z) <= c.w;
        }
      }
    }
    const bool passes = BoxMayBeInView(toClip, Vec3(-0.5f), Vec3(0.5f));
    if (anyInside) {
      ++seen;
      EXPECT_TRUE(passes) << "trial " << trial;
    } else if (!passes) {
      ++dropped;
    }
  }
  // Both kinds occur, so the test means something.
  EXPECT_GT(seen, 50);
  EXPECT_GT(dropped, 50);
}

}  // namespace
}  // namespace df
