// The rotating finger controller: placement at creation, the absolute angle from the finger's
// sideways travel, and re-anchoring without a jump.
#include "game/steering/ControllerFollowFingerRotate.h"

#include <cmath>
#include <string>

#include "tests/game/steering/SteeringTestKit.h"

namespace df::game::test {
namespace {

constexpr float kEps = 1e-3f;
constexpr float kUnitPx = kWidth / 10.0f;  // one world unit of indicator travel

class RotateTest : public SteeringTest {
 protected:
  // A centre at `at` and the swinging object, set up as a scene would (any game state).
  ControllerFollowFingerRotate* Build(Vec3 at = {0, 0, 0}) {
    BuildHub(GameState::Start);
    World::ActivationBatch batch(world);
    centre = world.CreateObject("Centre");
    centre->transform().SetPosition(at);
    swing = world.CreateObject("Swing");
    swing->transform().SetPosition({7, 7, 7});
    rotate = swing->AddComponent<ControllerFollowFingerRotate>();
    rotate->center = &centre->transform();
    batch.Close();
    return rotate;
  }
  [[nodiscard]] Quat Expected(float degrees) const {
    return math::AngleAxis(degrees, math::kForward);
  }
  void ExpectRotation(float degrees) const {
    EXPECT_LT(math::Angle(centre->transform().rotation(), Expected(degrees)), 0.05f)
        << "wanted " << degrees << " degrees about forward";
  }

  GameObject *centre = nullptr, *swing = nullptr;
  ControllerFollowFingerRotate* rotate = nullptr;
};

TEST_F(RotateTest, CreationPlacesTheObjectAboveTheOriginAsAChildInModeRotateZ) {
  Build({3, 0, 0});
  EXPECT_EQ(rotate->mode(), "RotateZ");
  EXPECT_EQ(rotate->direction(), 1);
  EXPECT_EQ(rotate->moveRange, Vec2(5, 5));
  EXPECT_EQ(swing->transform().parent(), &centre->transform());
  // radius from the world origin, not from the centre.
  EXPECT_NEAR(glm::distance(swing->transform().position(), Vec3(0, 5, 0)), 0.0f, kEps);
  EXPECT_NEAR(glm::distance(swing->transform().position(), centre->transform().position()),
              std::sqrt(34.0f), kEps);
}

struct DragCase {
  const char* name;
  Vec2 travel;   // pixels from the press
  Vec3 centre;   // world position of the centre
  float degrees;  // expected rotation about forward
};

class RotateDragTest : public RotateTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(RotateDragTest, SidewaysTravelSetsAnAbsoluteAngle) {
  const DragCase& c = GetParam();
  Build(c.centre);
  Down(270, 300);
  Frames(1);
  Move(270 + c.travel.x, 300 + c.travel.y);
  Frames(1);
  ExpectRotation(c.degrees);
}

// Centre at the origin: (0 + 90) × units × 0.5, 45 degrees a unit. Off it, the centre's polar
// angle in the x-y plane joins the 90: at (0, 3) it is 90, so 90 degrees a unit.
INSTANTIATE_TEST_SUITE_P(
    Travel, RotateDragTest,
    ::testing::Values(DragCase{"OneUnitRight", {kUnitPx, 0}, {0, 0, 0}, 45},
                      DragCase{"TwoUnitsLeft", {-2 * kUnitPx, 0}, {0, 0, 0}, -90},
                      DragCase{"VerticalTravelTurnsNothing", {0, 3 * kUnitPx}, {0, 0, 0}, 0},
                      DragCase{"CentreAboveTheOrigin", {kUnitPx, 0}, {0, 3, 0}, 90},
                      DragCase{"CentreLeftOfTheOrigin", {kUnitPx * 0.5f, 0}, {-2, 0, 0}, 67.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RotateTest, LiftingKeepsTheAngleAndTheNextPressContinuesWithoutAJump) {
  Build();
  Down(100);
  Frames(1);
  Move(100 + kUnitPx);
  Frames(1);
  Up();
  Frames(3);
  ExpectRotation(45);
  Down(400);  // far from the first press
  Frames(1);
  ExpectRotation(45);
  Move(400 + kUnitPx);
  Frames(1);
  ExpectRotation(90);
  EXPECT_NEAR(rotate->indicatorPosition().x, 2.0f, kEps);
  // The object swings with the centre at its fixed place: 90 degrees about forward takes it
  // from above the origin to the side.
  EXPECT_NEAR(glm::length(swing->transform().position()), 5.0f, kEps);
  EXPECT_NEAR(swing->transform().position().y, 0.0f, kEps);
}

}  // namespace
}  // namespace df::game::test
