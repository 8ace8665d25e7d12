// The game area of a window and the mapping of window points onto the game's screen.
#include <gtest/gtest.h>

#include "gl/Letterbox.h"

namespace df::gl {
namespace {

// One window size and the area expected for it, given as x, y, width and height. The name ends up
// in the gtest name, so it must be unique within its suite and hold only letters, digits and
// underscores.
struct Case {
  const char* name;
  int width, height;
  Viewport area;
};

class LetterboxTest : public ::testing::TestWithParam<Case> {};

TEST_P(LetterboxTest, KeepsNineBySixteenCentred) {
  const Case& c = GetParam();
  EXPECT_EQ(Letterbox(c.width, c.height), c.area);
}

// The side that limits the picture keeps its full length and the other follows from 9:16. At 1920
// x 1080 the width is 1080 * 9 / 16 = 607.5, cut to 607, and the left bar is (1920 - 607) / 2 =
// 656.5, cut to 656. Sizes of zero or less still give a 1 x 1 area.
INSTANTIATE_TEST_SUITE_P(
    Windows, LetterboxTest,
    ::testing::Values(Case{"Exact", 540, 960, {0, 0, 540, 960}},
                      Case{"TooWideBarsAtTheSides", 1000, 960, {230, 0, 540, 960}},
                      Case{"TooTallBarsAtTopAndBottom", 540, 1200, {0, 120, 540, 960}},
                      Case{"Landscape", 1920, 1080, {656, 0, 607, 1080}},
                      Case{"Tiny", 0, -5, {0, 0, 1, 1}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

class GameAreaTest : public ::testing::TestWithParam<Case> {};

TEST_P(GameAreaTest, FillsPortraitUpToNineByTwentyTwo) {
  const Case& c = GetParam();
  EXPECT_EQ(GameArea(c.width, c.height), c.area);
}

// Taller than 9:22, the height stops at width * 22 / 9, so 360 x 1000 gets 880 and bars of 60.
// Wider than 9:16, the width stops at height * 9 / 16, so 768 x 1024 gets 576 and bars of 96.
INSTANTIATE_TEST_SUITE_P(
    Windows, GameAreaTest,
    ::testing::Values(Case{"Exact", 540, 960, {0, 0, 540, 960}},
                      Case{"PhoneFilled", 390, 844, {0, 0, 390, 844}},
                      Case{"NineByTwentyTwoFilled", 900, 2200, {0, 0, 900, 2200}},
                      Case{"TallerBarsAtTopAndBottom", 360, 1000, {0, 60, 360, 880}},
                      Case{"TabletBarsAtTheSides", 768, 1024, {96, 0, 576, 1024}},
                      Case{"Landscape", 844, 390, {312, 0, 219, 390}},
                      Case{"Tiny", 0, -5, {0, 0, 1, 1}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

struct Screen {
  const char* name;
  int usableWidth, usableHeight;
  WindowSize window;
};

class FitWindowTest : public ::testing::TestWithParam<Screen> {};

// The default 540 x 960 window on screens of several sizes: kept where it fits with room for
// its title bar, else the largest 9:16 window that does.
TEST_P(FitWindowTest, TheWholeGameShowsOnTheScreen) {
  const Screen& s = GetParam();
  EXPECT_EQ(FitWindow(540, 960, s.usableWidth, s.usableHeight), s.window);
}

// At 728 high the window gets 664, which leaves 64 free, and 664 * 9 / 16 = 373.5 is cut to 373.
// At 400 wide the width is the limit: 400 * 16 / 9 gives 711. A screen size of 0 x 0 keeps the
// default.
INSTANTIATE_TEST_SUITE_P(
    Screens, FitWindowTest,
    ::testing::Values(Screen{"FullHd", 1920, 1050, {540, 960}},
                      Screen{"PortraitMonitor", 1080, 1920, {540, 960}},
                      Screen{"SmallLaptop", 1366, 728, {373, 664}},
                      Screen{"NarrowButTall", 400, 1900, {400, 711}},
                      Screen{"Unknown", 0, 0, {540, 960}}),
    [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

TEST(WindowToScreen, FlipsYScalesIntoTheScreenAndClampsTheBars) {
  const Viewport area = Letterbox(1000, 960);  // bars 230 wide on each side
  const Vec2 screen(1080, 1920);               // a pinned screen twice the area's size
  bool inside = false;
  // Window y counts down from the top, so y = 960 is screen y 0. Points exactly on the area's
  // edges count as inside.
  EXPECT_EQ(WindowToScreen({230, 960}, 960, area, screen, &inside), Vec2(0, 0));  // bottom-left
  EXPECT_TRUE(inside);
  EXPECT_EQ(WindowToScreen({770, 0}, 960, area, screen, &inside), Vec2(1080, 1920));  // top-right
  EXPECT_TRUE(inside);
  EXPECT_EQ(WindowToScreen({500, 480}, 960, area, screen, &inside), Vec2(540, 960));
  // Here x is left of the area and clamps to 0, while y still maps: (960 - 240) * 2 = 1440.
  EXPECT_EQ(WindowToScreen({10, 240}, 960, area, screen, &inside), Vec2(0, 1440));  // on the left bar
  EXPECT_FALSE(inside);
}

}  // namespace
}  // namespace df::gl
