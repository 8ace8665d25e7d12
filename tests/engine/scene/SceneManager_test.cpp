// The scene manager: changes at the end of the frame with the old scene's teardown and the
// new one's lifecycle, static events across changes, the held background load, and bad scene
// files reaching the caller.

#include "engine/scene/SceneManager.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Trace.h"
#include "engine/scene/LoadError.h"
#include "tests/engine/scene/SceneTestKit.h"

namespace df::test {
namespace {

constexpr float kFrame = 1.0f / 60;

class SceneManagerTest : public SceneTest {
 protected:
  SceneManagerTest() {
    SceneManager::SetBuildOrder({{"first", "scenes/first.json"},
                                 {"second", "scenes/second.json"},
                                 {"broken", "scenes/broken.json"}});
    SceneManager::Install(engine);
    Listener::heard.clear();
  }

  // Waits (in wall time, without running frames) until the load has parsed its file.
  static void WaitParsed(const AsyncLoad& load) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (load.progress() < 0.9 && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
};

TEST_F(SceneManagerTest, LoadSceneTakesEffectAtTheEndOfTheFrame) {
  const auto trace = std::filesystem::temp_directory_path() /
                     ("df-scene-trace-" + std::to_string(::getpid()) + ".jsonl");
  ASSERT_TRUE(Trace::Open(trace.string()));
  EXPECT_EQ(SceneManager::ActiveScene().buildIndex, -1);

  SceneManager::LoadScene("first");
  EXPECT_EQ(Named("First"), nullptr);  // not during the frame it is asked for
  engine.RunFrame(kFrame);
  EXPECT_EQ(SceneManager::ActiveScene().name, "first");
  EXPECT_EQ(SceneManager::ActiveScene().buildIndex, 0);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"Awake first", "OnEnable first"}));

  // Frame 2: the scene's own switcher asks for "second" from its Update.
  engine.RunFrame(kFrame);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"Awake first", "OnEnable first", "Start first",
                                              "OnDisable first", "OnDestroy first", "Awake second",
                                              "OnEnable second"}));
  EXPECT_EQ(Named("First"), nullptr);
  EXPECT_NE(Named("Second"), nullptr);
  EXPECT_EQ(SceneManager::ActiveScene().name, "second");
  EXPECT_EQ(SceneManager::ActiveScene().buildIndex, 1);

  engine.RunFrame(kFrame);
  EXPECT_EQ(gCalls.back(), "Start second");

  Trace::Close();
  std::ifstream in(trace);
  std::vector<std::string> scenes;
  for (std::string line; std::getline(in, line);) {
    const auto ev = nlohmann::json::parse(line);
    if (ev["ev"] == "scene") scenes.push_back(ev["name"]);
  }
  std::filesystem::remove(trace);
  EXPECT_EQ(scenes, (std::vector<std::string>{"first", "second"}));
}

TEST_F(SceneManagerTest, StaticEventSubscribersOfTheOldSceneAreGone) {
  const std::size_t before = Listener::Ping.size();
  SceneManager::LoadScene("first");
  engine.RunFrame(kFrame);
  Listener::Ping.Raise();
  EXPECT_EQ(Listener::heard, std::vector<std::string>{"first"});

  engine.RunFrame(kFrame);  // "first" switches itself to "second"
  EXPECT_EQ(Listener::Ping.size(), before + 1);
  Listener::Ping.Raise();
  EXPECT_EQ(Listener::heard, (std::vector<std::string>{"first", "second"}));

  SceneManager::LoadScene("second");  // a reload of the active scene
  engine.RunFrame(kFrame);
  Listener::Ping.Raise();
  EXPECT_EQ(Listener::heard, (std::vector<std::string>{"first", "second", "second"}));
  EXPECT_EQ(Listener::Ping.size(), before + 1);
}

TEST_F(SceneManagerTest, AsyncLoadHoldsAtNinetyPercentUntilAllowed) {
  SceneManager::LoadScene("second");
  engine.RunFrame(kFrame);

  const std::shared_ptr<AsyncLoad> load = SceneManager::LoadSceneAsync("first");
  ASSERT_NE(load, nullptr);
  load->allowSceneActivation = false;
  WaitParsed(*load);
  for (int i = 0; i < 3; ++i) {
    engine.RunFrame(kFrame);
    EXPECT_GE(load->progress(), 0.9f);  // held, whichever way 0.9 is written
    EXPECT_DOUBLE_EQ(load->progress(), 0.9);
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(SceneManager::ActiveScene().name, "second");
  }
  EXPECT_NE(Named("Second"), nullptr);
  EXPECT_FALSE(Called("Awake first"));

  load->allowSceneActivation = true;
  gCalls.clear();
  engine.RunFrame(kFrame);
  EXPECT_TRUE(load->isDone());
  EXPECT_DOUBLE_EQ(load->progress(), 1.0);
  EXPECT_EQ(SceneManager::ActiveScene().name, "first");
  EXPECT_EQ(load->buildIndex(), 0);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"OnDisable second", "OnDestroy second", "Awake first",
                                              "OnEnable first"}));
}

TEST_F(SceneManagerTest, WithoutBackgroundLoadsTheParseIsDoneWhenTheLoadReturns) {
  SceneManager::SetBackgroundLoads(false);
  const std::shared_ptr<AsyncLoad> load = SceneManager::LoadSceneAsync("second");
  SceneManager::SetBackgroundLoads(true);
  ASSERT_NE(load, nullptr);
  EXPECT_DOUBLE_EQ(load->progress(), 0.9);  // no wait: the same frame on every run
  engine.RunFrame(kFrame);
  EXPECT_TRUE(load->isDone());
  EXPECT_EQ(SceneManager::ActiveScene().name, "second");
}

TEST_F(SceneManagerTest, BadSceneFilesAreLoggedAndThrownOutOfTheFrame) {
  SceneManager::LoadScene("second");
  engine.RunFrame(kFrame);

  const int errors = Log::ErrorCount();
  SceneManager::LoadScene("broken");
  try {
    engine.RunFrame(kFrame);
    FAIL() << "no LoadError";
  } catch (const LoadError& e) {
    EXPECT_EQ(std::string(e.what()),
              "scenes/broken.json: Bad: component Probe field labl: unknown field (Probe has "
              "label, target)");
  }
  EXPECT_EQ(Log::ErrorCount(), errors + 1);
  // The old scene is left as it was.
  EXPECT_EQ(SceneManager::ActiveScene().name, "second");
  EXPECT_NE(Named("Second"), nullptr);

  // The same from a background load, held or not.
  const auto load = SceneManager::LoadSceneAsync(2);
  load->allowSceneActivation = false;
  bool thrown = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!thrown && std::chrono::steady_clock::now() < until) {
    try {
      engine.RunFrame(kFrame);
    } catch (const LoadError& e) {
      thrown = true;
      EXPECT_EQ(e.file, "scenes/broken.json");
    }
  }
  EXPECT_TRUE(thrown);
  EXPECT_FALSE(load->isDone());

  // Unknown scenes are logged and change nothing.
  SceneManager::LoadScene("nowhere");
  EXPECT_EQ(SceneManager::LoadSceneAsync(7), nullptr);
  engine.RunFrame(kFrame);
  EXPECT_EQ(SceneManager::ActiveScene().name, "second");
}

}  // namespace
}  // namespace df::test
