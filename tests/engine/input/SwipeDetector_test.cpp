// The swipe detector: which strokes make a swipe, their direction, and when they are judged.
#include "engine/input/SwipeDetector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "tests/EngineHost.h"

namespace df {
namespace {

// Checks the swipe detector at two levels. DirectionOf is called directly with a start and an end
// point, one DirectionCase at a time. The fixture then runs whole strokes through Input and the
// engine, one pointer event per frame, and collects what arrives on the static OnSwipe event. That
// event is shared by all detectors, so the fixture has to unsubscribe before it goes away.
struct DirectionCase {
  const char* name;
  Vec2 travel;
  SwipeDirection expected;
};

class SwipeDirectionTest : public ::testing::TestWithParam<DirectionCase> {};

TEST_P(SwipeDirectionTest, TheLargerTravelPicksTheAxis) {
  const DirectionCase& c = GetParam();
  // The stroke starts away from the origin, so the answer must come from the difference of the
  // points. For Left, {-80, -30} becomes an end at {120, 270}: 80 across beats 30 down.
  EXPECT_EQ(SwipeDetector::DirectionOf({200, 300}, Vec2{200, 300} + c.travel), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Strokes, SwipeDirectionTest,
    ::testing::Values(DirectionCase{"Right", {80, 10}, SwipeDirection::Right},
                      DirectionCase{"Left", {-80, -30}, SwipeDirection::Left},
                      DirectionCase{"Up", {10, 90}, SwipeDirection::Up},  // y is up on screen
                      DirectionCase{"Down", {-20, -90}, SwipeDirection::Down},
                      DirectionCase{"TieIsHorizontal", {-50, 50}, SwipeDirection::Left}),
    [](const auto& info) { return std::string(info.param.name); });

class SwipeDetectorTest : public ::testing::Test, protected df::test::WorldHost {
 protected:
  SwipeDetectorTest() {
    World::SetCurrent(&world);
    // The handler captures this fixture, and the token is what allows it to be removed again.
    token = SwipeDetector::OnSwipe.Add([this](const SwipeData& d) { seen.push_back(d); });
  }
  ~SwipeDetectorTest() override {
    // OnSwipe outlives the fixture. A handler left behind would write into a destroyed vector at
    // the next swipe.
    SwipeDetector::OnSwipe.Remove(token);
    world.Clear();
  }
  SwipeDetector* Make() {
    return world.CreateObject("Swipes")->AddComponent<SwipeDetector>();
  }
  // Pushes one event and runs one frame, so detectors see the stroke step by step as they would in
  // play.
  void Frame(PointerEvent::Kind kind, Vec2 at) {
    Input::Push({kind, at});
    engine.RunFrame(1.0f / 60);
  }

  std::uint64_t token = 0;
  std::vector<SwipeData> seen;
};

TEST_F(SwipeDetectorTest, AReleasedStrokeIsOneSwipeWithItsEndsAndATapIsNone) {
  Make();
  Frame(PointerEvent::Kind::Down, {100, 500});
  Frame(PointerEvent::Kind::Move, {180, 520});
  Frame(PointerEvent::Kind::Move, {260, 530});
  EXPECT_TRUE(seen.empty()) << "judged only on release by default";
  Frame(PointerEvent::Kind::Up, {300, 540});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].StartPosition, Vec2(100, 500));
  EXPECT_EQ(seen[0].EndPosition, Vec2(300, 540));
  EXPECT_EQ(seen[0].Direction, SwipeDirection::Right);

  // A stroke shorter than minDistance (20 px) is a tap.
  Frame(PointerEvent::Kind::Down, {100, 500});
  // Travel is 10 across and 12 up, about 15.6 px in all, so the count stays at the one swipe from
  // before.
  Frame(PointerEvent::Kind::Up, {110, 512});
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(SwipeDetectorTest, JudgingWhileHeldRaisesEachLegOfTheStrokeOnce) {
  Make()->detectOnlyAfterRelease = false;
  Frame(PointerEvent::Kind::Down, {100, 500});
  Frame(PointerEvent::Kind::Move, {100, 560});  // up 60: a swipe, and the stroke restarts
  Frame(PointerEvent::Kind::Move, {100, 570});  // 10 more: not yet
  Frame(PointerEvent::Kind::Move, {30, 570});   // left 70 from the restart
  Frame(PointerEvent::Kind::Up, {30, 570});     // no travel since: nothing more
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].Direction, SwipeDirection::Up);
  EXPECT_EQ(seen[1].Direction, SwipeDirection::Left);
  // The second leg starts where the first was judged, not at the press. From {100, 560} to {30,
  // 570} is 70 left and 10 up, hence Left.
  EXPECT_EQ(seen[1].StartPosition, Vec2(100, 560));
}

TEST_F(SwipeDetectorTest, EveryDetectorRaisesTheSharedEventAndAStrokeBegunWhileOffIsIgnored) {
  SwipeDetector* a = Make();
  Make();
  Frame(PointerEvent::Kind::Down, {100, 500});
  Frame(PointerEvent::Kind::Up, {100, 300});
  // The stroke goes 200 px down and each of the two detectors reports it.
  EXPECT_EQ(seen.size(), 2u) << "two detectors, one shared event";

  // Off during the press and on again before the release. The other detector adds one swipe, 2 + 1
  // = 3, while this one has no start to judge from.
  a->SetEnabled(false);
  Frame(PointerEvent::Kind::Down, {100, 500});
  a->SetEnabled(true);
  Frame(PointerEvent::Kind::Up, {300, 500});
  EXPECT_EQ(seen.size(), 3u) << "only the detector that saw the press judges the stroke";
}

}  // namespace
}  // namespace df
