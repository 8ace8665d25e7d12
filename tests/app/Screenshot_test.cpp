// Screenshots of real frames (drawn offscreen in headless runs) and recorded runs replayed
// headless. The showcase scene is judged at known points: where its objects land on screen is
// worked out from the scene file with the engine's own camera maths.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Demo.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderRegistration.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiRegistration.h"
#include "gl/Screenshot.h"
#include "tests/EngineHost.h"

#include "AppRun.h"

namespace {

using df::Vec2;
using df::Vec3;

using namespace df::app::test;

class ScreenshotRun : public AppRun {
 protected:
  // Runs the program with `args`, its store in `dir`/data; by default with no display.
  Result Run(const std::string& args, const std::string& env = "env -u DISPLAY -u WAYLAND_DISPLAY") const {
    return RunApp(args + " " + DataDir(), "ASAN_OPTIONS=detect_leaks=0 " + env);
  }
  std::string Showcase() const { return std::string(DF_ASSETS_DIR) + "/showcase"; }
};

// The showcase scene loaded in-process, as the program loads it: where its objects and widgets
// land on a 540 x 960 screen, by the engine's own camera maths and layout (y from the top).
class ShowcaseView : df::test::EngineHost {
 public:
  ShowcaseView() {
    df::RegisterPhysicsComponents();
    df::RegisterRenderComponents();
    df::RegisterUiComponents();
    df::app::RegisterDemoComponents();
    df::Input::SetScreenSize(540, 960);
    df::Assets::SetRoot(std::filesystem::path(DF_ASSETS_DIR) / "showcase");
    df::SceneManager::SetBackgroundLoads(false);
    df::SceneManager::LoadScene(1);
    df::SceneManager::ApplyPending();
    df::UiLayout::Update(world);
  }
  [[nodiscard]] df::Transform& Object(const std::string& name) const {
    df::GameObject* go = world.Find(name);
    if (!go) throw std::runtime_error("no object " + name + " in the showcase");
    return go->transform();
  }
  [[nodiscard]] Vec2 OnScreen(Vec3 world) const {
    const Vec3 p = df::Camera::main()->WorldToScreenPoint(world, 540, 960);
    return {p.x, 960.0f - p.y};
  }
};

int Brightness(const std::array<std::uint8_t, 4>& p) { return p[0] + p[1] + p[2]; }

TEST_F(ScreenshotRun, ShowcaseFrameShowsLightAndSeeThroughSurfaces) {
  const fs::path shot = dir / "frame.png";
  const Result r = Run("--headless --assets '" + Showcase() + "' --seconds 1.2 --screenshot 1:'" + shot.string() + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  const df::gl::PixelImage image = df::gl::Screenshot::LoadPng(shot);
  ASSERT_EQ(image.width, 540);
  ASSERT_EQ(image.height, 960);

  const ShowcaseView view;
  // The lit sphere: its left side faces the light, its right side turns away from it.
  const Vec3 centre = view.Object("Lit Sphere").position();
  const float radius = 0.5f * view.Object("Lit Sphere").lossyScale().x;
  const Vec2 lit = view.OnScreen(centre + Vec3(-0.6f * radius, 0, 0));
  const Vec2 dark = view.OnScreen(centre + Vec3(0.6f * radius, 0, -0.3f * radius));
  EXPECT_GT(Brightness(image.At(int(lit.x), int(lit.y))), Brightness(image.At(int(dark.x), int(dark.y))) + 60);

  // The glass sphere is blue, and the warm path behind it shows through.
  const Vec3 glass = view.Object("Glass").position();
  const Vec2 g = view.OnScreen(glass + Vec3(0, -0.3f * view.Object("Glass").lossyScale().y, 0));
  const auto seen = image.At(int(g.x), int(g.y));
  EXPECT_GT(seen[2], seen[0] + 10) << "blue tint";
  EXPECT_GT(seen[0], 110) << "the path through the glass";

  // The play button shows its image's colour tinted by its normal colour, where the layout put
  // it (beside its label, inside the rounded end).
  df::Transform& play = view.Object("Play Button");
  const df::UiRect rect = play.gameObject().GetComponent<df::RectTransform>()->ScreenRect();
  const Vec3 want = 255.0f * Vec3(play.gameObject().GetComponent<df::Image>()->color *
                                  play.gameObject().GetComponent<df::Button>()->normalColor);
  const auto button = image.At(int(rect.x + 0.5f * rect.height), int(960.0f - rect.center().y));
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(button[i], want[i], 3) << "button channel " << i;
  // Just outside the button's rectangle the panel shows.
  const auto panel = image.At(int(rect.x) - 4, int(960.0f - rect.center().y));
  EXPECT_GT(panel[0], 200);

  // The same run gives the same picture.
  const fs::path again = dir / "again.png";
  ASSERT_EQ(Run("--headless --assets '" + Showcase() + "' --seconds 1.2 --screenshot 1:'" + again.string() + "'").code, 0);
  EXPECT_EQ(df::gl::Screenshot::LoadPng(again).rgba, image.rgba);
}

TEST_F(ScreenshotRun, AShotTheRunNeverReachesOrCannotWriteIsAnError) {
  const Result late = Run("--headless --assets '" + Showcase() + "' --seconds 0.5 --screenshot 3:'" +
                          (dir / "late.png").string() + "'");
  EXPECT_EQ(late.code, 1);
  EXPECT_NE(late.err.find("late.png at 3.000 s was not taken"), std::string::npos) << late.err;
  EXPECT_FALSE(fs::exists(dir / "late.png"));

  fs::create_directories(dir / "taken");
  const Result blocked = Run("--headless --assets '" + Showcase() + "' --seconds 0.5 --screenshot 0:'" +
                             (dir / "taken").string() + "'");
  EXPECT_EQ(blocked.code, 1);
  EXPECT_NE(blocked.err.find("cannot write the screenshot"), std::string::npos) << blocked.err;
}

// A recording replays to the same trace, frame for frame: headless, and from a desktop window
// (under a virtual X server, when one is installed) whose frame times are real.
TEST_F(ScreenshotRun, RecordedRunsReplayHeadlessToTheSameTrace) {
  std::ofstream(dir / "script.jsonl") << "{\"t\": 0.1, \"down\": [270, 300]}\n"
                                         "{\"t\": 0.3, \"move\": [330, 310]}\n"
                                         "{\"t\": 0.5, \"up\": [330, 310]}\n";
  auto replay = [&](const fs::path& recording) {
    const Result r = Run("--headless --frames 60 --trace - --input '" + recording.string() + "'");
    EXPECT_EQ(r.code, 0) << r.err;
    return r.out;
  };
  const Result recorded = Run("--headless --frames 60 --trace - --input '" + (dir / "script.jsonl").string() +
                              "' --record '" + (dir / "headless.jsonl").string() + "'");
  ASSERT_EQ(recorded.code, 0) << recorded.err;
  EXPECT_EQ(replay(dir / "headless.jsonl"), recorded.out);
  EXPECT_NE(Slurp(dir / "headless.jsonl").find("\"move\""), std::string::npos);

  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const Result desktop = Run("--frames 60 --trace - --input '" + (dir / "script.jsonl").string() + "' --record '" +
                                 (dir / "desktop.jsonl").string() + "' --screenshot 0.2:'" +
                                 (dir / "window.png").string() + "'",
                             "xvfb-run -a -s '-screen 0 1080x1920x24'");
  ASSERT_EQ(desktop.code, 0) << desktop.err;
  EXPECT_EQ(desktop.err.find("headless"), std::string::npos) << "no window opened: " << desktop.err;
  // The trace is the same but for the desktop run's note that it saved its screenshot.
  std::istringstream lines(desktop.out);
  std::string line, withoutShot;
  while (std::getline(lines, line)) {
    if (line.find("\"screenshot ") == std::string::npos) withoutShot += line + "\n";
  }
  EXPECT_EQ(replay(dir / "desktop.jsonl"), withoutShot);
  // The window's own frame is saved too: the game area, at the recorded screen size.
  const df::gl::PixelImage shot = df::gl::Screenshot::LoadPng(dir / "window.png");
  EXPECT_EQ(shot.width, 540);
  EXPECT_EQ(shot.height, 960);
}

// A desktop run played by keyboard (real key events under a virtual X server): Space presses
// Play, Up runs, Right steers, P pauses and resumes. The recording keeps every key and the
// pause, and replays headless to the same trace.
TEST_F(ScreenshotRun, ARunPlayedByKeysAndPausedReplaysToTheSameTrace) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "xvfb-run or xdotool is not installed";
  }
  const std::string play = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1080x1920x24' '" +
                           Fixture("play_by_keys.sh") + "' '" + DF_APP_BINARY + "' '" + dir.string() + "'";
  ASSERT_EQ(std::system(play.c_str()), 0) << Slurp(dir / "live.err");
  const std::string live = Slurp(dir / "live.jsonl");
  ASSERT_NE(live.find(R"("panel":"HUDPanel")"), std::string::npos) << "Space pressed Play\n" << live;
  ASSERT_NE(live.find(R"("state":"Pause")"), std::string::npos) << "P paused\n" << live;
  const std::string recording = Slurp(dir / "rec.jsonl");
  EXPECT_NE(recording.find(R"("press": "Submit")"), std::string::npos);

  // From a store as fresh as the live run's was.
  const Result replay = RunApp("--headless --trace - --input '" + (dir / "rec.jsonl").string() +
                               "' --data-dir '" + (dir / "replay").string() + "'");
  ASSERT_EQ(replay.code, 0) << replay.err;
  EXPECT_EQ(replay.out, live);
}

}  // namespace
