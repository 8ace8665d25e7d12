// The loading screen: the percentage's rounding, and the hand-over to the next scene counted in
// frames, with the bar and text it shows on the way.

#include "game/flow/SceneLoader.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/EngineHost.h"

namespace df::game::test {
namespace {

constexpr float kFrame = 1.0f / 60;

struct PercentCase {
  double p;
  const char* text;
  const char* name;
};

class PercentText : public ::testing::TestWithParam<PercentCase> {};

TEST_P(PercentText, RoundsHalvesToEvenAndStaysWithinTheBar) {
  EXPECT_EQ(SceneLoader::PercentText(GetParam().p), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PercentText,
    ::testing::Values(PercentCase{0.0, "0%", "Empty"}, PercentCase{0.5, "50%", "Half"},
                      PercentCase{0.125, "12%", "HalfDown"}, PercentCase{0.375, "38%", "HalfUp"},
                      PercentCase{0.994, "99%", "NearlyFull"}, PercentCase{1.0, "100%", "Full"},
                      PercentCase{1.7, "100%", "NeverAboveFull"},
                      PercentCase{-0.2, "0%", "NeverBelowEmpty"},
                      PercentCase{std::nan(""), "0%", "NotANumber"}),
    [](const auto& info) { return std::string(info.param.name); });

// Records, at the end of each frame, what the loading screen shows.
struct Probe : Component {
  Ref<Text> text;
  Ref<Image> bar;
  std::vector<std::string> texts;
  std::vector<float> fills;
  void LateUpdate() override {
    texts.push_back(text ? text->text : "(gone)");
    fills.push_back(bar ? bar->fillAmount : -1.0f);
  }
};

// A loading screen built by hand in front of a one-object "game" scene at build index 0 (the
// hand-built world is no scene of the build order, so the next scene is index 0).
class SceneLoaderTest : public ::testing::Test, protected df::test::EngineHost {
 protected:
  SceneLoaderTest() {
    Log::SetStderrLevel(LogLevel::Silent);
    oldRoot = Assets::Root();
    std::filesystem::create_directories(root / "scenes");
    std::ofstream(root / "scenes/game.json") << R"({"objects": [{"name": "GameRoot"}]})";
    Assets::SetRoot(root);
    SceneManager::SetBuildOrder({{"game", "scenes/game.json"}});
  }
  ~SceneLoaderTest() override {
    SceneManager::Reset();  // a background parse may still read the folder
    std::filesystem::remove_all(root);
  }

  SceneLoader* Build() {
    World::ActivationBatch batch(world);
    screen = world.CreateObject("LoadingScreen");
    screen->SetActive(false);  // the loader shows it
    GameObject* label = world.CreateObject("Percent");
    label->transform().SetParent(&screen->transform(), false);
    GameObject* fill = world.CreateObject("Fill");
    fill->transform().SetParent(&screen->transform(), false);
    fade = screen->AddComponent<FadeGroup>();
    GameObject* holder = world.CreateObject("Loader");
    auto* loader = holder->AddComponent<SceneLoader>();
    loader->loadingScreen = screen;
    loader->canvasGroup = fade;
    loader->loadingProgressText = label->AddComponent<Text>();
    loader->loadingSlider = fill->AddComponent<Image>();
    probe = holder->AddComponent<Probe>();
    probe->text = loader->loadingProgressText;
    probe->bar = loader->loadingSlider;
    batch.Close();
    return loader;
  }

  const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                     ("df-loader-" + std::to_string(::getpid()));
  std::filesystem::path oldRoot;
  Ref<GameObject> screen;
  Ref<FadeGroup> fade;
  Ref<Probe> probe;
};

TEST_F(SceneLoaderTest, HeldFrameShowsTheFullBarBeforeTheSceneChanges) {
  SceneManager::SetBackgroundLoads(false);
  Build();
  std::vector<std::string> texts;
  std::vector<float> fills;
  bool shownDuringLoad = false;
  engine.hooks.sceneChange = [&] {
    // Just before the end-of-frame change: what the player saw in the last loading frame.
    if (probe && world.Find("Loader")) {
      texts = probe->texts;
      fills = probe->fills;
      shownDuringLoad = screen && screen->activeSelf();
    }
    SceneManager::ApplyPending();
  };
  engine.RunFrame(kFrame);
  EXPECT_EQ(texts, (std::vector<std::string>{"100%"}));
  EXPECT_EQ(fills, (std::vector<float>{1.0f}));
  EXPECT_TRUE(shownDuringLoad);
  EXPECT_EQ(SceneManager::ActiveScene().name, "game");
}

TEST_F(SceneLoaderTest, BackgroundLoadClimbsToFullThenHandsOver) {
  Build();
  std::vector<std::string> texts;
  std::vector<float> fills;
  engine.hooks.sceneChange = [&] {
    if (probe) {
      texts = probe->texts;
      fills = probe->fills;
    }
    SceneManager::ApplyPending();
  };
  for (int frame = 0; frame < 20000 && SceneManager::ActiveScene().name != "game"; ++frame) {
    engine.RunFrame(kFrame);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_EQ(SceneManager::ActiveScene().name, "game");
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), "100%");
  EXPECT_EQ(fills.back(), 1.0f);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // The text is the bar's fill as a percentage, and the bar never goes back.
    EXPECT_EQ(texts[i], SceneLoader::PercentText(fills[i])) << "frame " << i;
    if (i > 0) {
      EXPECT_GE(fills[i], fills[i - 1]) << "frame " << i;
    }
  }
}

TEST_F(SceneLoaderTest, NoNextSceneLeavesTheScreenUpAndTheGameRunning) {
  SceneManager::SetBuildOrder({});
  Build();
  for (int i = 0; i < 3; ++i) engine.RunFrame(kFrame);
  EXPECT_TRUE(screen->activeSelf());
  EXPECT_NE(world.Find("Loader"), nullptr);
  EXPECT_EQ(probe->texts.back(), "");  // never claimed any progress
}

}  // namespace
}  // namespace df::game::test
