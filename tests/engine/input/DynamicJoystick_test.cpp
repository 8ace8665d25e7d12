// The on-screen joystick: values from the knob's offset and the options, the base that appears
// under the finger and follows it past the rim, and its placement on a canvas.
#include "engine/ui/DynamicJoystick.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/EngineHost.h"

namespace df {
namespace {

// Checks the joystick at two levels. The table of cases calls the value calculation directly with
// an offset and a radius, with no input or frames involved. The fixture tests send pointer events
// through the input queue and a whole engine frame, then read the stick's state and, on a canvas,
// the placement of its base and knob.
constexpr float kEps = 1e-5f;

struct ValueCase {
  // Becomes part of the test's name, so it must be unique and contain no spaces.
  const char* name;
  Vec2 offset;  // knob offset for a radius of 100
  JoystickAxis axis;
  float deadZone;
  // A snapped axis reads -1, 0 or 1 in place of a fraction.
  bool snapX, snapY;
  Vec2 expected;
};

class JoystickValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(JoystickValueTest, OffsetAndOptionsGiveTheValues) {
  const ValueCase& c = GetParam();
  World world;
  auto* stick = world.CreateObject("Stick")->AddComponent<DynamicJoystick>();
  stick->axisOptions = c.axis;
  stick->deadZone = c.deadZone;
  stick->snapX = c.snapX;
  stick->snapY = c.snapY;
  const Vec2 v = stick->ValuesFor(c.offset, 100.0f);
  EXPECT_NEAR(v.x, c.expected.x, kEps);
  EXPECT_NEAR(v.y, c.expected.y, kEps);
}

using A = JoystickAxis;
INSTANTIATE_TEST_SUITE_P(
    Options, JoystickValueTest,
    ::testing::Values(
        ValueCase{"HalfRight", {50, 0}, A::Both, 0, false, false, {0.5f, 0}},
        ValueCase{"FullDown", {0, -100}, A::Both, 0, false, false, {0, -1}},
        ValueCase{"PastTheRimIsOne", {300, 400}, A::Both, 0, false, false, {0.6f, 0.8f}},
        ValueCase{"HorizontalOnly", {30, 90}, A::Horizontal, 0, false, false, {0.3f, 0}},
        ValueCase{"VerticalOnly", {30, 90}, A::Vertical, 0, false, false, {0, 0.9f}},
        ValueCase{"InsideDeadZone", {10, 10}, A::Both, 0.2f, false, false, {0, 0}},
        ValueCase{"OutsideDeadZone", {30, 0}, A::Both, 0.2f, false, false, {0.3f, 0}},
        ValueCase{"SnapX", {-30, 40}, A::Both, 0, true, false, {-1, 0.4f}},
        ValueCase{"SnapBothKeepsZero", {0, 40}, A::Both, 0, true, true, {0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

class JoystickTest : public ::testing::Test, protected df::test::WorldHost {
 protected:
  // Sets the 540 by 960 pixel screen to which the canvas test's positions and scale refer.
  JoystickTest() {
    Input::SetScreenSize(540, 960);
    World::SetCurrent(&world);
  }
  // A derived destructor runs before those of its bases, so the objects are cleared while the
  // host's world still exists.
  ~JoystickTest() override {
    world.Clear();
  }
  // The event is queued before the frame runs, so that same frame acts on it, and each call
  // advances exactly one frame.
  void Frame(PointerEvent::Kind kind, Vec2 at) {
    Input::Push({kind, at});
    engine.RunFrame(1.0f / 60);
  }
};

TEST_F(JoystickTest, TheBaseAppearsUnderTheFingerFollowsPastTheRimAndReleaseZeroes) {
  auto* stick = world.CreateObject("Stick")->AddComponent<DynamicJoystick>();
  stick->handleRange = 100.0f;  // no canvas: pixels
  Frame(PointerEvent::Kind::Down, {300, 200});
  EXPECT_TRUE(stick->pressed());
  EXPECT_EQ(stick->Direction(), Vec2(0, 0)) << "the base sits where the finger landed";
  Frame(PointerEvent::Kind::Move, {350, 200});
  // The finger is 50 px from the base, with a range of 100.
  EXPECT_NEAR(stick->Horizontal(), 0.5f, kEps);
  // 250 px right: the base is dragged 150 px along, so coming back 100 px reads 0.
  Frame(PointerEvent::Kind::Move, {550, 200});
  EXPECT_NEAR(stick->Horizontal(), 1.0f, kEps);
  // The base's centre is now at x = 450. Had it stayed at 300, the finger would still be 150 px to
  // its right and the stick would read 1.
  Frame(PointerEvent::Kind::Move, {450, 200});
  EXPECT_NEAR(stick->Horizontal(), 0.0f, kEps);
  Frame(PointerEvent::Kind::Up, {450, 200});
  EXPECT_FALSE(stick->pressed());
  EXPECT_EQ(stick->Direction(), Vec2(0, 0));
}

TEST_F(JoystickTest, OnACanvasOnlyPressesInTheAreaCountAndTheLookIsPlacedInReferenceUnits) {
  // Holds back Awake until the hierarchy is built and the stick has its range, base and knob.
  World::ActivationBatch batch(world);
  GameObject* root = world.CreateObject("Canvas");
  root->AddComponent<Canvas>();  // 540 × 960 for 1080 × 1920: half a pixel per unit
  root->AddComponent<RectTransform>();
  GameObject* area = world.CreateObject("Area", &root->transform());
  auto* areaRect = area->AddComponent<RectTransform>();
  areaRect->anchorMin = {0, 0};
  areaRect->anchorMax = {1, 0.5f};  // the lower half of the screen
  // With no extra size the rectangle is exactly its anchors: the full width, and 0 to 480 px in
  // height. A press at y = 700 therefore misses it and one at 100 hits.
  areaRect->sizeDelta = {0, 0};
  GameObject* base = world.CreateObject("Base", &area->transform());
  base->AddComponent<RectTransform>()->sizeDelta = {240, 240};
  GameObject* knob = world.CreateObject("Knob", &base->transform());
  knob->AddComponent<RectTransform>()->sizeDelta = {100, 100};
  auto* stick = area->AddComponent<DynamicJoystick>();
  stick->handleRange = 120.0f;  // 60 px
  stick->background = base;
  stick->handle = knob;
  batch.Close();
  engine.RunFrame(1.0f / 60);
  EXPECT_FALSE(base->activeSelf()) << "hidden while idle";

  Frame(PointerEvent::Kind::Down, {270, 700});  // upper half: not the joystick's
  EXPECT_FALSE(stick->pressed());
  // Ends the ignored press, so that the next Down starts a new one.
  Frame(PointerEvent::Kind::Up, {270, 700});

  Frame(PointerEvent::Kind::Down, {200, 100});
  // 30 px of the 60 px range gives 0.5.
  Frame(PointerEvent::Kind::Move, {200, 130});  // 30 px up: half deflection
  EXPECT_TRUE(base->activeSelf());
  EXPECT_NEAR(stick->Vertical(), 0.5f, kEps);
  auto* baseRect = base->GetComponent<RectTransform>();
  // The press at (200, 100) px is (400, 200) in canvas units. The later move stays within the
  // range, so the base does not follow it.
  EXPECT_NEAR(baseRect->anchoredPosition.x, 400.0f, kEps);
  EXPECT_NEAR(baseRect->anchoredPosition.y, 200.0f, kEps);
  // The knob's 30 px of travel is 60 units, half of the 120 unit range.
  EXPECT_NEAR(knob->GetComponent<RectTransform>()->anchoredPosition.y, 60.0f, kEps);
  Frame(PointerEvent::Kind::Up, {200, 130});
  EXPECT_FALSE(base->activeSelf());
}

}  // namespace
}  // namespace df
