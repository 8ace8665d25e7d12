// The program's start as a player meets it: the loading scene hands over to the game scene in
// its first frame of a headless run, and the analytics key given in the environment starts the
// client without ever reaching the log, the trace or the data folder.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "AppRun.h"

namespace {

constexpr const char* kKey = "QX7R2M9TPL4W8ZKD3NVA";

using namespace df::app::test;

class Startup : public AppRun {
 protected:
  void SetUp() override {
    AppRun::SetUp();
    fs::create_directories(dir / "data");
  }

  // Runs one headless second with a trace; returns the exit code, stderr in `err`.
  int Run(const std::string& env, const std::string& options = "") {
    const Result r = RunApp(options + " --headless --seconds 1 --seed 1 --trace '" +
                                (dir / "trace.jsonl").string() + "' " + DataDir(),
                            env);
    err = r.err;
    trace = Slurp(dir / "trace.jsonl");
    return r.code;
  }

  std::string err, trace;
};

TEST_F(Startup, LoadingSceneHandsOverInTheFirstFrameAndTheKeyNeverShows) {
  ASSERT_EQ(Run(std::string("DUDEFORGE_ANALYTICS_API_KEY=") + kKey, "--verbose"), 0) << err;
  std::vector<std::pair<std::string, int>> scenes;
  bool started = false;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    const auto ev = nlohmann::json::parse(line);
    if (ev["ev"] == "scene") scenes.emplace_back(ev["name"], ev["f"]);
    if (ev["ev"] == "analytics") started = true;
  }
  ASSERT_GE(scenes.size(), 2u);
  EXPECT_EQ(scenes[0].first, "loading");
  EXPECT_EQ(scenes[1].first, "game");
  EXPECT_LE(scenes[1].second, 1);  // the end of the first frame
  EXPECT_TRUE(started);
  EXPECT_NE(err.find("AgentVersion: "), std::string::npos);
  EXPECT_NE(err.find("ReleaseVersion: "), std::string::npos);
  EXPECT_EQ(err.find(kKey), std::string::npos);
  EXPECT_EQ(trace.find(kKey), std::string::npos);
  for (const auto& entry : fs::recursive_directory_iterator(dir / "data")) {
    if (entry.is_regular_file()) {
      EXPECT_EQ(Slurp(entry.path()).find(kKey), std::string::npos) << entry.path();
    }
  }
}

// Without a key the game plays on; the start-up's detail lines (the missing key, the versions)
// are in the trace, and on stderr only with --verbose: a plain start prints none of them.
TEST_F(Startup, WithoutAKeyTheGameStillPlays) {
  ASSERT_EQ(Run("env -u DUDEFORGE_ANALYTICS_API_KEY", "-v"), 0) << err;
  EXPECT_NE(err.find("no API key set"), std::string::npos);
  ASSERT_EQ(Run("env -u DUDEFORGE_ANALYTICS_API_KEY"), 0) << err;
  for (const char* line : {"no API key set", "AgentVersion: ", "ReleaseVersion: "}) {
    EXPECT_EQ(err.find(line), std::string::npos) << line << " in\n" << err;
    EXPECT_NE(trace.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(trace.find("\"ev\":\"analytics\""), std::string::npos);
  EXPECT_NE(trace.find("\"name\":\"game\""), std::string::npos);
}

}  // namespace
