// The desktop window's place between runs: a stored place is fitted to the displays there are,
// and a desktop run puts the window back where the last one left it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "AppRun.h"
#include "app/WindowPlacement.h"
#include "engine/store/Prefs.h"
#include "engine/store/Store.h"

namespace df::app::test {
namespace {

// Checks a window's place at three levels: FitPlacement as a calculation on display rectangles,
// StorePlacement and StoredPlacement as a round trip through Prefs, and the whole program run
// twice on one data folder. The two displays stand side by side, kRight starting at x 1920 where
// kMain ends. In the last test the first run leaves its place in the store, and the test rewrites
// it before the second run to imitate a changed desktop.
const ScreenArea kMain{0, 0, 1920, 1080};
const ScreenArea kRight{1920, 0, 1280, 1024};

TEST(WindowPlacement, AStoredPlaceIsFittedToTheDisplaysThereAre) {
  struct Case {
    const char* name;
    std::vector<ScreenArea> displays;
    ScreenArea stored, expected;
  };
  // Centring on kMain gives x = (1920 - 540) / 2 = 690 and y = (1080 - 960) / 2 = 60. A corner of
  // 20 x 20 visible pixels is too little to keep the place, 120 x 80 is enough. The 900 x 1600
  // window is scaled by 1080 / 1600 = 0.675 to 607 x 1080, fractions dropped, so x is (1920 - 607)
  // / 2 = 656.
  const std::vector<Case> cases = {
      {"on the main display", {kMain}, {100, 50, 540, 960}, {100, 50, 540, 960}},
      {"on the second display", {kMain, kRight}, {2200, 20, 540, 960}, {2200, 20, 540, 960}},
      {"that display unplugged: centred on the main one", {kMain}, {2200, 20, 540, 960}, {690, 60, 540, 960}},
      {"above every display", {kMain, kRight}, {300, -2000, 540, 960}, {690, 60, 540, 960}},
      {"only its corner shows: centred", {kMain}, {1900, 1060, 540, 960}, {690, 60, 540, 960}},
      {"a title bar's worth shows: kept", {kMain}, {1800, 1000, 540, 960}, {1800, 1000, 540, 960}},
      {"taller than every display: shrunk, same shape", {kMain}, {5000, 0, 900, 1600}, {656, 0, 607, 1080}},
      {"no displays known: as stored", {}, {-9000, 0, 540, 960}, {-9000, 0, 540, 960}},
  };
  for (const Case& c : cases) {
    const WindowPlacement fitted = FitPlacement({c.stored, true}, c.displays);
    EXPECT_EQ(fitted.area, c.expected) << c.name << ": got " << fitted.area.x << "," << fitted.area.y << " "
                                       << fitted.area.width << "x" << fitted.area.height;
    EXPECT_TRUE(fitted.fullscreen) << c.name;
  }
}

TEST(WindowPlacement, IsStoredAsFiveKeysAndABrokenOneIsIgnored) {
  Prefs::Use(nullptr);
  Prefs::DeleteAll();
  EXPECT_FALSE(StoredPlacement()) << "nothing stored: the window keeps its own place";
  // A negative x is a valid place, on a display left of the main one, and must survive the round
  // trip.
  const WindowPlacement p{{-1200, 40, 600, 1066}, true};
  StorePlacement(p);
  EXPECT_EQ(StoredPlacement(), p);
  // One unusable value discards the whole placement, though the other four keys are intact.
  Prefs::SetInt("WindowHeight", 0);
  EXPECT_FALSE(StoredPlacement());
  Prefs::DeleteAll();
}

class WindowRun : public AppRun {};

TEST_F(WindowRun, TheWindowComesBackWhereItWasLeftAndOffScreenComesToTheCentre) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  // A GL context's leftovers in Mesa and SDL are no leaks of ours.
  const std::string xvfb = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1080x1920x24'";
  const Result first = RunApp(DataDir() + " --seconds 0.3", xvfb);
  ASSERT_EQ(first.code, 0) << first.err;
  ASSERT_EQ(first.err.find("headless"), std::string::npos) << "no window opened: " << first.err;
  auto dump = [&] {
    const Result r = RunApp(DataDir() + " --dump-prefs");
    EXPECT_EQ(r.code, 0) << r.err;
    return nlohmann::json::parse(r.out);
  };
  const nlohmann::json stored = dump();
  EXPECT_EQ(stored["WindowFullscreen"], 0);
  EXPECT_EQ(stored["WindowWidth"], 540);
  EXPECT_EQ(stored["WindowHeight"], 960);

  {  // the player had made it smaller and left it on a screen that has gone since
    auto store = Store::Open(dir / "data" / "prefs.db");
    store->SetInt("WindowX", 4000);
    store->SetInt("WindowY", 100);
    store->SetInt("WindowWidth", 450);
    store->SetInt("WindowHeight", 800);
    // Written out before the second run opens the same folder.
    store->EndFrame();
    store->Flush();
  }
  const Result second = RunApp(DataDir() + " --seconds 0.3", xvfb);
  ASSERT_EQ(second.code, 0) << second.err;
  const nlohmann::json again = dump();
  EXPECT_EQ(again["WindowWidth"], 450) << "the size is kept";
  EXPECT_EQ(again["WindowHeight"], 800);
  EXPECT_EQ(again["WindowX"], (1080 - 450) / 2) << "off every screen: the centre";
  EXPECT_EQ(again["WindowY"], (1920 - 800) / 2);
}

}  // namespace
}  // namespace df::app::test
