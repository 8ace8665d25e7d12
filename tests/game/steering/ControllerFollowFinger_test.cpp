// Finger steering: the indicator follows the finger's travel inside its area, the dude glides
// and turns towards it, and the anchor is taken again after the indicator meets the edge.
#include "game/steering/ControllerFollowFinger.h"

#include <cmath>
#include <utility>

#include "tests/game/steering/SteeringTestKit.h"

namespace df::game::test {
namespace {

constexpr float kEps = 1e-4f;
// One tenth of the screen width: one world unit of indicator travel with the default
// moveStepUnit of 10.
constexpr float kUnitPx = kWidth / 10.0f;

class FingerTest : public SteeringTest {};

TEST_F(FingerTest, DragMovesTheIndicatorAcrossAndTheDudeGlidesAndTurnsTowardsIt) {
  BuildHub();
  BuildChain();
  EXPECT_EQ(finger->moveRange, Vec2(5, 5)) << "half the step unit, set at creation";
  EXPECT_EQ(finger->holder(), holder);

  Down(270);
  Frames(1);
  EXPECT_NEAR(IndicatorLocal().x, 0.0f, kEps) << "the anchor alone moves nothing";
  Move(270 + 2 * kUnitPx);
  Frames(1);
  EXPECT_NEAR(IndicatorLocal().x, 2.0f, kEps);
  EXPECT_NEAR(IndicatorLocal().z, 2.0f, kEps) << "only the sideways component is applied";
  // One frame closes moveSpeed × frame time of the gap.
  EXPECT_NEAR(DudeLocal().x, 2.0f * 10.0f * kFrame, kEps);
  EXPECT_NEAR(DudeLocal().z, 0.0f, kEps) << "Horizontal keeps the dude's own z";
  EXPECT_GT(dude->transform().forward().x, 0.0f) << "turning towards the indicator";

  Frames(60);
  EXPECT_NEAR(DudeLocal().x, 2.0f, 1e-3f);

  // Lifting the finger freezes the dude short of a new target; the next press anchors anew,
  // so the indicator does not jump to the new finger place.
  Move(270 + 4 * kUnitPx);
  Frames(1);
  const float frozen = DudeLocal().x;
  Up();
  Frames(10);
  EXPECT_FLOAT_EQ(DudeLocal().x, frozen);
  Down(40);
  Frames(1);
  EXPECT_NEAR(IndicatorLocal().x, 4.0f, kEps);
  Move(40 - kUnitPx);
  Frames(1);
  EXPECT_NEAR(IndicatorLocal().x, 3.0f, kEps);
}

TEST_F(FingerTest, TheEdgePinsTheIndicatorAndTheAnchorIsRetakenAfterAFifthOfASecond) {
  BuildHub();
  BuildChain();
  Down(100);
  Frames(1);
  Move(100 + 8 * kUnitPx);  // 8 units wanted, 5 allowed
  Frames(1);
  EXPECT_NEAR(IndicatorLocal().x, 5.0f, kEps);
  EXPECT_TRUE(finger->resetPending());

  // Before 0.2 s the old anchor holds: dragging back first crosses the overshoot.
  Seconds(0.1);
  Move(100 + 7 * kUnitPx);
  Frames(1);
  EXPECT_NEAR(IndicatorLocal().x, 5.0f, kEps);

  // After it the anchor is the finger's place, so a drag back acts at once.
  Move(100 + 8 * kUnitPx);
  Seconds(0.15);
  Move(100 + 7 * kUnitPx);
  Frames(1);
  EXPECT_NEAR(IndicatorLocal().x, 4.0f, kEps);
}

TEST_F(FingerTest, VerticalTravelToTheEdgeReanchorsThoughTheIndicatorNeverMovesAlong) {
  BuildHub();
  BuildChain();
  Down(270, 100);
  Frames(1);
  Move(270, 100 + 3 * kUnitPx);  // z would be 2 + 3 = 5: at the edge
  Frames(1);
  EXPECT_TRUE(finger->resetPending());
  EXPECT_NEAR(IndicatorLocal().z, 2.0f, kEps);
  EXPECT_NEAR(IndicatorLocal().x, 0.0f, kEps);
}

TEST_F(FingerTest, TheRoundLimitIsASphereThatCountsAllThreeComponents) {
  BuildHub();
  BuildChain([](ControllerFollowFinger& f) {
    f.rangeType = ControllerFollowFinger::RangeType::ROUND;
  });
  indicator->transform().SetLocalPosition({0, 3, 2});
  Down(100);
  Frames(1);
  // x = 3 with y = 3 and z = 2 lies inside the radius of 5 (|(3, 3, 2)| = 4.69).
  Move(100 + 3 * kUnitPx);
  Frames(1);
  EXPECT_NEAR(IndicatorLocal().x, 3.0f, kEps);
  EXPECT_FALSE(finger->resetPending());
  // x = 4 fits a rectangle of ±5 but not the sphere: the offset is shortened to 5.
  Move(100 + 4 * kUnitPx);
  Frames(1);
  EXPECT_NEAR(IndicatorLocal().x, 4.0f * 5.0f / std::sqrt(16.0f + 9.0f + 4.0f), kEps);
  EXPECT_TRUE(finger->resetPending());
  EXPECT_NEAR(IndicatorLocal().y, 3.0f, kEps);
  EXPECT_NEAR(IndicatorLocal().z, 2.0f, kEps);
}

TEST_F(FingerTest, WithoutFollowRotateTheWorldRotationIsHeldAtZeroInPlayOnly) {
  BuildHub(GameState::Start);
  BuildChain([](ControllerFollowFinger& f) { f.FollowRotate = false; });
  runner->transform().SetRotation(math::Euler(0, 90, 0));  // the path turned right
  Frames(2);
  EXPECT_GT(math::Angle(dude->transform().rotation(), math::kIdentity), 89.0f)
      << "nothing happens outside Play";

  gm->SetState(GameState::Play);
  Frames(1);
  EXPECT_NEAR(math::Angle(dude->transform().rotation(), math::kIdentity), 0.0f, 0.01f);
  Down(270);
  Frames(1);
  Move(270 + 3 * kUnitPx);
  Frames(5);
  EXPECT_NEAR(math::Angle(dude->transform().rotation(), math::kIdentity), 0.0f, 0.01f)
      << "dragging does not turn it either";
  EXPECT_GT(DudeLocal().x, 0.5f);
}

TEST_F(FingerTest, UnStopDriftsWhileTheIndicatorIsOffCentreAndIsClearedWhereNotAllowed) {
  BuildHub();
  BuildChain([](ControllerFollowFinger& f) { f.unStop = true; });
  Down(270);
  Frames(1);
  Move(270 + 2 * kUnitPx);
  Seconds(2.0);
  // Each frame aims at own x + half the indicator's x, so the dude keeps going past it.
  EXPECT_GT(DudeLocal().x, 4.0f);
  EXPECT_TRUE(finger->unStop);

  // Drift needs a rectangle and one axis: a round area, Both or Line clear it at once.
  using Range = ControllerFollowFinger::RangeType;
  for (const auto& [range, axes] : {std::pair{Range::ROUND, ControllerDirection::Horizontal},
                                   std::pair{Range::RECTANGLE, ControllerDirection::Both},
                                   std::pair{Range::RECTANGLE, ControllerDirection::Line}}) {
    SCOPED_TRACE(static_cast<int>(range) * 10 + static_cast<int>(axes));
    world.Clear();
    BuildHub();
    BuildChain([&](ControllerFollowFinger& f) {
      f.unStop = true;
      f.rangeType = range;
      f.movementType = axes;
    });
    Frames(1);
    EXPECT_FALSE(finger->unStop);
  }
}

TEST_F(FingerTest, StopDudePausesEverythingAndTheDragGoesOnFromTheOldAnchor) {
  BuildHub();
  BuildChain();
  Down(270);
  Frames(1);
  finger->stop_dude = true;
  Move(270 + 2 * kUnitPx);
  Frames(5);
  EXPECT_NEAR(IndicatorLocal().x, 0.0f, kEps);
  EXPECT_NEAR(DudeLocal().x, 0.0f, kEps);
  finger->stop_dude = false;
  Frames(1);
  EXPECT_NEAR(IndicatorLocal().x, 2.0f, kEps) << "the anchor of the press still counts";
}

TEST_F(FingerTest, AfterAResizeFingerTravelIsMeasuredAgainstTheNewWidth) {
  BuildHub();
  BuildChain();
  Down(100);
  Frames(1);
  Move(100 + 2 * kUnitPx);
  Frames(1);
  EXPECT_NEAR(IndicatorLocal().x, 2.0f, kEps);
  Input::SetScreenSize(2 * kWidth, 2 * kHeight);  // the window doubled (fullscreen)
  Frames(1);
  EXPECT_NEAR(IndicatorLocal().x, 2.0f, kEps) << "the resize alone moves nothing";
  Move(100 + 4 * kUnitPx);
  Frames(1);
  EXPECT_NEAR(IndicatorLocal().x, 3.0f, kEps) << "a tenth of the old width is half a unit now";

  Up();
  Frames(1);
  Down(200);
  Frames(1);
  Move(200 - 2 * kUnitPx);
  Frames(1);
  EXPECT_NEAR(IndicatorLocal().x, 2.0f, kEps) << "and so on the next drag";
}

TEST_F(FingerTest, AScreenOfNoWidthMovesNothingInsteadOfGoingToInfinity) {
  Input::SetScreenSize(0, 0);
  BuildHub();
  BuildChain();
  Down(0);
  Frames(1);
  Move(30);
  Frames(3);
  EXPECT_TRUE(std::isfinite(IndicatorLocal().x));
  EXPECT_TRUE(std::isfinite(DudeLocal().x));
}

}  // namespace
}  // namespace df::game::test
