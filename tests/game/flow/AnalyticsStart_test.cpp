// The analytics start: the key reaches the client from its setting and never the log or the
// trace, a missing or malformed key is said and the game goes on, and crash reports land in
// the data folder only once the client runs with crash reporting.

#include "game/flow/AnalyticsStart.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/Version.h"
#include "engine/core/World.h"
#include "engine/services/AnalyticsClient.h"
#include "engine/store/DataFolder.h"
#include "tests/EngineHost.h"

namespace df::game::test {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr const char* kKey = "K3Y9QWERTY12ASDF45ZX";

// The log, trace, key variable, client and data folder are process-wide, so the constructor puts
// them in a known state and the destructor undoes what would leak into the next test. The folder
// member has a default initializer, so its path is ready before the constructor body uses it.
class AnalyticsStartTest : public ::testing::Test, protected df::test::WorldHost {
 protected:
  AnalyticsStartTest() {
    Log::SetStderrLevel(LogLevel::Silent);
    AnalyticsClient::Reset();
    ::unsetenv(AnalyticsStart::kKeyVariable);
    std::filesystem::create_directories(folder);
    DataFolder::SetPersistentDataPath(folder);
    EXPECT_TRUE(Trace::Open((folder / "trace.jsonl").string()));
  }
  ~AnalyticsStartTest() override {
    // The world goes first, so components are torn down while the trace, the client and the data
    // folder are still in place. The folder is deleted last, after the trace file inside it has
    // been closed.
    world.Clear();
    Trace::Close();
    ::unsetenv(AnalyticsStart::kKeyVariable);
    AnalyticsClient::Reset();
    DataFolder::SetPersistentDataPath({});
    std::filesystem::remove_all(folder);
  }

  // Runs a scene holding one AnalyticsStart with `key` in its field through its first frame;
  // returns the trace written so far.
  std::string StartWith(const std::string& key) {
    // The field is filled only after AddComponent has returned, so these tests rely on the key
    // being read later than that, by the end of the first frame.
    world.CreateObject("Analytics")->AddComponent<AnalyticsStart>()->ANALYTICS_API_KEY = key;
    // ErrorCount is a running total, so the difference taken around the frame counts this frame's
    // errors alone.
    const int errors = Log::ErrorCount();
    engine.RunFrame(kFrame);
    errorsLogged = Log::ErrorCount() - errors;
    // The trace is closed before it is read so that everything written is in the file. Frames a
    // test runs after this call are no longer traced.
    Trace::Close();
    std::ifstream in(folder / "trace.jsonl");
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  // The process id keeps test processes running side by side out of each other's files. Tests
  // within one process share the name and rely on the destructor to remove it in between.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("df-analytics-" + std::to_string(::getpid()));
  int errorsLogged = 0;
};

TEST_F(AnalyticsStartTest, StartsWithTheKeyAndLogsBothVersionsButNeverTheKey) {
  const std::string trace = StartWith(kKey);
  EXPECT_TRUE(AnalyticsClient::started());
  EXPECT_TRUE(AnalyticsClient::crashReporting());
  EXPECT_NE(trace.find("\"AgentVersion: 3\""), std::string::npos);
  // The game's one version, the one --version prints.
  EXPECT_NE(trace.find(std::string("\"ReleaseVersion: ") + GameVersion() + "\""),
            std::string::npos);
  EXPECT_NE(trace.find("\"ev\":\"analytics\""), std::string::npos);
  EXPECT_EQ(trace.find(kKey), std::string::npos);
  EXPECT_EQ(errorsLogged, 0);
}

TEST_F(AnalyticsStartTest, KeyFromTheEnvironmentWhenTheFieldIsEmpty) {
  ::setenv(AnalyticsStart::kKeyVariable, kKey, 1);
  // The empty field leaves the environment variable as the only source of a key; the fixture's
  // destructor unsets it again.
  const std::string trace = StartWith("");
  EXPECT_TRUE(AnalyticsClient::started());
  EXPECT_EQ(trace.find(kKey), std::string::npos);
}

TEST_F(AnalyticsStartTest, MissingKeyIsSaidAndTheGameGoesOn) {
  const std::string trace = StartWith("");
  EXPECT_FALSE(AnalyticsClient::started());
  EXPECT_NE(trace.find("no API key set"), std::string::npos);
  EXPECT_NE(trace.find("\"AgentVersion: 3\""), std::string::npos);
  engine.RunFrame(kFrame);  // the run carries on
  // Finding the object after a second frame shows that a missing key does not make the component
  // remove its owner.
  EXPECT_NE(world.Find("Analytics"), nullptr);
}

// The name becomes the suffix of the generated test's name, so it must be unique and hold only
// letters and digits.
struct BadKey {
  const char* key;
  const char* name;
};
class MalformedKey : public AnalyticsStartTest, public ::testing::WithParamInterface<BadKey> {};

TEST_P(MalformedKey, IsRefusedWithAnErrorThatDoesNotRepeatIt) {
  const std::string trace = StartWith(GetParam().key);
  EXPECT_FALSE(AnalyticsClient::started());
  EXPECT_EQ(errorsLogged, 1);
  EXPECT_EQ(trace.find(GetParam().key), std::string::npos);
}

// Each key differs from the accepted 20-character one in a single respect: 19 characters, 21
// characters, lower-case letters, or a '-' in place of the eleventh character. A failure therefore
// points at one rule.
INSTANTIATE_TEST_SUITE_P(Cases, MalformedKey,
                         ::testing::Values(BadKey{"K3Y9QWERTY12ASDF45Z", "OneShort"},
                                           BadKey{"K3Y9QWERTY12ASDF45ZXC", "OneLong"},
                                           BadKey{"k3y9qwerty12asdf45zx", "LowerCase"},
                                           BadKey{"K3Y9QWERTY-2ASDF45ZX", "Punctuation"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnalyticsStartTest, CrashReportsGoToTheDataFolderOnlyOnceStarted) {
  AnalyticsClient::ReportCrash("before the start");
  EXPECT_FALSE(std::filesystem::exists(AnalyticsClient::CrashFile()));

  StartWith(kKey);
  AnalyticsClient::ReportCrash("the game stopped");
  // The path is spelled out here instead of taken from CrashFile(), which pins both the file's
  // name and its place in the data folder.
  std::ifstream in(folder / "crash.log");
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "crash: the game stopped");
  // A second line would mean that the report made before the start had been held back and written
  // later; it has to be dropped.
  EXPECT_FALSE(std::getline(in, line));
}

}  // namespace
}  // namespace df::game::test
