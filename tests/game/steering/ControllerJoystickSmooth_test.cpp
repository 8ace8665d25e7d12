// Joystick steering: one physics step of each way of moving for a table of stick values, and
// the wiring: the joystick is found when the HUD shows and steering happens only in Play.
#include "game/steering/ControllerJoystickSmooth.h"

#include <string>

#include "engine/ui/DynamicJoystick.h"
#include "tests/game/steering/SteeringTestKit.h"
#include "game/ui/HUDPanel.h"

namespace df::game::test {
namespace {

constexpr float kEps = 1e-4f;
constexpr float kStep = 0.02f;

struct StepCase {
  const char* name;
  ControllerDirection direction;
  float h, v;
  Vec3 from;
  Vec3 expected;
};

class JoystickStepTest : public SteeringTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(JoystickStepTest, OneStepMovesAsTheWayOfMovingSays) {
  const StepCase& c = GetParam();
  auto* steer = world.CreateObject("Dude")->AddComponent<ControllerJoystickSmooth>();
  steer->controllerDirection = c.direction;
  steer->transform().SetPosition(c.from);
  steer->Steer(c.h, c.v, kStep);
  const Vec3 p = steer->transform().position();
  EXPECT_NEAR(p.x, c.expected.x, kEps);
  EXPECT_NEAR(p.y, c.expected.y, kEps);
  EXPECT_NEAR(p.z, c.expected.z, kEps);
}

using D = ControllerDirection;
INSTANTIATE_TEST_SUITE_P(
    Sticks, JoystickStepTest,
    ::testing::Values(
        // 10 units a second: at most 0.2 a step, never past x + h, x kept within ±5.
        StepCase{"HorizontalFull", D::Horizontal, 1, 0, {0, 1, 2}, {0.2f, 1, 2}},
        StepCase{"HorizontalSmallPushMovesOnlyThatFar", D::Horizontal, 0.1f, 0, {0, 0, 0}, {0.1f, 0, 0}},
        StepCase{"HorizontalStopsAtTheRange", D::Horizontal, 1, 0, {4.9f, 0, 0}, {5, 0, 0}},
        StepCase{"HorizontalOutsideIsBroughtBack", D::Horizontal, 1, 0, {6, 0, 0}, {5.8f, 0, 0}},
        StepCase{"HorizontalIgnoresVertical", D::Horizontal, 0, 1, {0, 0, 0}, {0, 0, 0}},
        StepCase{"VerticalFull", D::Vertical, 0.5f, -1, {1, 0, 0}, {1, 0, -0.2f}},
        // Both glides a fifth of the way to (x + h, z + v) with rate 10 and a 0.02 s step.
        StepCase{"BothGlides", D::Both, 1, 0.5f, {0, 0, 0}, {0.2f, 0, 0.1f}},
        StepCase{"BothIgnoresShortPushes", D::Both, 0.07f, 0.07f, {1, 0, 1}, {1, 0, 1}},
        StepCase{"LineReleasedHolds", D::Line, 0, 0, {2, 0, 2}, {2, 0, 2}},
        StepCase{"LineWeakDiagonalReturnsToCentre", D::Line, 0.3f, 0.3f, {3, 0, 4}, {2.88f, 0, 3.84f}},
        StepCase{"LineUpArm", D::Line, 0.2f, 0.9f, {1, 0, 0}, {1, 0, 0.2f}},
        StepCase{"LineDownArm", D::Line, -0.1f, -0.9f, {1, 0, 0}, {1, 0, -0.2f}},
        StepCase{"LineStraightRightStillRuns", D::Line, 1, 0, {0, 0, 1}, {0.2f, 0, 1}},
        StepCase{"LineLeftArmStopsAtTheEnd", D::Line, -1, 0.1f, {-4.9f, 0, 0}, {-5, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SteeringTest, JoystickSteeringFindsTheStickWhenTheHudShowsAndSteersOnlyInPlay) {
  BuildHub(GameState::Start);
  auto* steer = world.CreateObject("Dude")->AddComponent<ControllerJoystickSmooth>();
  auto* stick = world.CreateObject("Stick")->AddComponent<DynamicJoystick>();
  stick->handleRange = 100.0f;
  Down(200, 200);
  Frames(1);
  Move(300, 200);  // full right
  Frames(3);
  EXPECT_EQ(steer->transform().position(), Vec3(0, 0, 0)) << "no joystick found yet";

  HUDPanel::LevelStart.Raise();
  EXPECT_EQ(steer->joystick.Get(), stick);
  Frames(3);
  EXPECT_EQ(steer->transform().position(), Vec3(0, 0, 0)) << "not in Play";

  gm->gameState = GameState::Play;
  Seconds(0.1);  // five physics steps at full right
  EXPECT_NEAR(steer->transform().position().x, 1.0f, 0.25f);
  EXPECT_GT(steer->transform().position().x, 0.5f);
}

}  // namespace
}  // namespace df::game::test
