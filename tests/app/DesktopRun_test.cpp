// How the desktop loop paces its frames: by the display's refresh or by its own cap.
#include <gtest/gtest.h>

#include "app/DesktopRun.h"

namespace {

struct Pacing {
  const char* name;
  int targetFps, refreshHz;
  bool vsync;
};

// Vsync only where a refresh never comes sooner than the cap lets a frame start: a cap over a
// slightly faster refresh makes every frame wait for the refresh after next.
constexpr Pacing kPacing[] = {
    {"SameRate", 60, 60, true},          {"NtscRate", 60, 59, true},
    {"OneHertzFast", 60, 61, true},      {"SeventyHertz", 60, 70, false},
    {"SeventyFiveHertz", 60, 75, false}, {"HighRefresh", 60, 144, false},
    {"SlowDisplay", 60, 50, true},       {"NoTarget", -1, 144, true},
    {"UnknownRefresh", 60, 0, true},
};

class VsyncChoice : public ::testing::TestWithParam<Pacing> {};

TEST_P(VsyncChoice, OnlyWhereTheCapNeverHoldsAFramePastARefresh) {
  EXPECT_EQ(df::app::VsyncPaces(GetParam().targetFps, GetParam().refreshHz), GetParam().vsync);
}

INSTANTIATE_TEST_SUITE_P(DesktopRun, VsyncChoice, ::testing::ValuesIn(kPacing),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
