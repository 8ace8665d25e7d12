// The program run as players and tools run it: headless frames, the trace, exit codes, the
// store across kills.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "AppRun.h"

namespace {

using namespace df::app::test;

// Each test starts the built program as a separate process and judges it by its exit code, its
// output and the files it leaves. With `--trace -` the events arrive on stdout as one JSON object
// per line, which the tests parse, while messages are looked for on stderr. Runs in one test that
// name the same data folder share its store, so their order matters: a later run or a
// `--dump-prefs` sees what the earlier ones saved. The kill test forks the program itself instead
// of going through RunApp, because it needs the process id.
class Headless : public AppRun {};

TEST_F(Headless, TraceIsJsonLinesAndRepeatsForTheSameSeedAndInput) {
  const std::string args = "--headless --seconds 2 --seed 7 --trace - --input '" +
                           Fixture("input.jsonl") + "' " + DataDir();
  const Result a = RunApp(args);
  ASSERT_EQ(a.code, 0) << a.err;
  std::istringstream lines(a.out);
  std::string line;
  std::vector<std::string> events;
  while (std::getline(lines, line)) {
    // Parsing without the no-throw flag makes a line that is not JSON raise an exception, which
    // fails the test.
    const auto j = nlohmann::json::parse(line);
    ASSERT_TRUE(j.contains("t") && j.contains("f") && j.contains("ev")) << line;
    events.push_back(j["ev"]);
  }
  // front() and back() below need a non-empty vector, so this check has to stop the test rather
  // than only report.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front(), "scene");
  EXPECT_EQ(events.back(), "quit");
  // The arguments include the data folder, so the second run starts on the store the first one
  // left, and its trace must still match byte for byte.
  const Result b = RunApp(args);
  EXPECT_EQ(a.out, b.out);
}

// A recording's frame times are not the headless frame rate: --seconds counts game time, as
// the recorded desktop run did, and with no limit the replay ends where the recording ends.
TEST_F(Headless, ARecordingReplaysForItsOwnGameTime) {
  {
    // The inner scope closes the stream, so the recording is completely on disk before the program
    // reads it.
    std::ofstream rec(dir / "rec.jsonl");
    // Twenty frames of 0.05 s make 1.0 s of game time: a limit of 0.5 s must stop after 0.5 / 0.05
    // = 10 frames, and no limit after all 20.
    for (int i = 0; i < 20; ++i) rec << "{\"dt\": 0.05}\n";
    rec << "{\"t\": 0.2, \"down\": [270, 300]}\n{\"t\": 0.4, \"up\": [270, 300]}\n";
  }
  auto quitAt = [&](const std::string& limit) {
    const Result r = RunApp("--headless " + limit + " --trace - --input '" + (dir / "rec.jsonl").string() + "' " + DataDir());
    EXPECT_EQ(r.code, 0) << r.err;
    // The last event starts at the last brace, which holds as long as the quit event has no nested
    // object; the newline after it is whitespace to the parser.
    const std::string last = r.out.substr(r.out.rfind('{'));
    const auto j = nlohmann::json::parse(last);
    EXPECT_EQ(j["ev"], "quit") << last;
    return std::pair<int, double>(j["f"].get<int>(), j["t"].get<double>());
  };
  const auto [seconds, secondsTime] = quitAt("--seconds 0.5");
  EXPECT_EQ(seconds, 10);
  EXPECT_NEAR(secondsTime, 0.5, 1e-4);
  const auto [whole, wholeTime] = quitAt("");
  EXPECT_EQ(whole, 20);
  EXPECT_NEAR(wholeTime, 1.0, 1e-4);
  EXPECT_EQ(quitAt("--frames 30").first, 30) << "an explicit frame count plays on at the default rate";
}

TEST_F(Headless, BadArgumentsAndBadDataExitWithTwoNamingTheFault) {
  Result r = RunApp("--headless --frames abc");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("--frames"), std::string::npos) << r.err;

  r = RunApp("--headless --frames 5 --assets '" + Fixture("badfield") + "' " + DataDir());
  EXPECT_EQ(r.code, 2);
  const std::string fault = "scenes/game.json: World/Spin: component Spinner field degreesPerSecond";
  const auto at = r.err.find(fault);
  EXPECT_NE(at, std::string::npos) << r.err;
  // The search resumes one character past the first hit. If there was no hit, npos + 1 wraps to 0
  // and this check passes, leaving the failure to the one above.
  EXPECT_EQ(r.err.find(fault, at + 1), std::string::npos) << "logged once: " << r.err;

  r = RunApp("--headless --seconds 1e300");
  EXPECT_EQ(r.code, 2) << "a run too long to count is refused, not run for no frames";

  r = RunApp("--headless --frames 5 --input '" + (dir / "missing.jsonl").string() + "' " + DataDir());
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("missing.jsonl"), std::string::npos) << r.err;
}

TEST_F(Headless, OutputFileInAMissingFolderIsABadArgumentAndNoFolderIsMade) {
  // Two levels are missing, so the check on the upper one also catches a run that creates just
  // part of the path.
  const fs::path missing = dir / "no" / "such";
  struct Case {
    const char* option;
    std::string args;
  };
  const Case cases[] = {
      {"--trace", "--trace '" + (missing / "t.jsonl").string() + "'"},
      {"--record", "--record '" + (missing / "r.jsonl").string() + "'"},
      {"--screenshot", "--screenshot '0.1:" + (missing / "s.png").string() + "'"},
  };
  for (const Case& c : cases) {
    const Result r = RunApp("--headless --frames 5 " + c.args + " " + DataDir());
    EXPECT_EQ(r.code, 2) << c.option << ": " << r.err;
    EXPECT_NE(r.err.find(std::string("dudeforge: ") + c.option + ": cannot create " +
                         missing.string()),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(dir / "no")) << c.option;
  }
}

TEST_F(Headless, WithoutADisplayItSaysSoAndRunsHeadless) {
  // The second argument goes in front of the command; unsetting both variables gives the same
  // result on a desktop as on a machine with no display.
  const Result r = RunApp("--seconds 1 " + DataDir(), "env -u DISPLAY -u WAYLAND_DISPLAY");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
}

// The demo a run without a display falls back to is a bot the player did not ask for: it
// plays on a scratch store and reports its levels, and the player's save stays as it was.
TEST_F(Headless, TheDemoWithoutADisplayLeavesThePlayersSaveAlone) {
  // A won level first moves the save to level 2, so the comparison at the end has real progress to
  // lose.
  ASSERT_EQ(RunApp("--headless --autoplay --levels 1 " + DataDir()).code, 0);
  const Result before = RunApp("--dump-prefs " + DataDir());
  ASSERT_NE(before.out.find("\"Level\":2"), std::string::npos) << before.out;
  const Result r = RunApp("--levels 1 " + DataDir(), "env -u DISPLAY -u WAYLAND_DISPLAY");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("scratch store"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("demo: level 1: win, "), std::string::npos) << r.err;
  EXPECT_EQ(RunApp("--dump-prefs " + DataDir()).out, before.out);
}

TEST_F(Headless, AnAutoplayRunWithoutADataFolderWritesNoStore) {
  // Both variables point into the test's own folder, so neither run touches the data of whoever
  // runs the tests.
  const std::string home = "HOME='" + (dir / "home").string() + "' XDG_DATA_HOME='" +
                           (dir / "xdg").string() + "'";
  const Result r = RunApp("--headless --autoplay --levels 1", home);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(fs::exists(dir / "xdg" / "dudeforge" / "prefs.db"));
  EXPECT_FALSE(fs::exists(dir / "home"));
  // The same environment without the autopilot must create the store at this very path; otherwise
  // the absence checked above could just mean a wrong path.
  ASSERT_EQ(RunApp("--headless --seconds 1", home).code, 0);
  EXPECT_TRUE(fs::exists(dir / "xdg" / "dudeforge" / "prefs.db")) << "a player's run keeps its store";
}

TEST_F(Headless, UnwritableDataFolderLogsAnErrorAndTheGameRunsOn) {
  // A regular file stands where a parent folder is needed, so creating the data folder fails even
  // for a user whom permission bits would not stop.
  std::ofstream(dir / "file") << "not a folder";
  const Result r = RunApp("--headless --seconds 1 --data-dir '" + (dir / "file" / "data").string() + "'");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("error:"), std::string::npos) << r.err;
}

// Kills a run that writes ten keys at every frame, again and again at random moments; each
// time the store must open cleanly and hold one whole frame's values.
TEST_F(Headless, KillNineNeverLeavesAHalfWrittenFrame) {
  const std::string data = (dir / "data").string();
  // The fixed seed repeats the delays, but the frame each kill lands on still varies with the
  // machine's speed.
  std::mt19937 rng(1234);
  std::uniform_int_distribution<int> delayMs(30, 250);
  int lastFrame = 0;
  // The rounds share one data folder, so each run after the first opens the store that the
  // previous kill left behind.
  for (int round = 0; round < 8; ++round) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child replaces itself with the program, with no shell between, so the signal hits the
    // program directly. It leaves through _exit on failure, which skips the exit handlers and
    // buffered output copied from the test process.
    if (pid == 0) {
      // The child only runs the program; a failed redirect just leaves its stderr as it is.
      if (!std::freopen("/dev/null", "w", stderr)) ::_exit(126);
      ::execl(DF_APP_BINARY, DF_APP_BINARY, "--headless", "--frames", "100000000", "--assets",
              (std::string(DF_TEST_FIXTURES) + "/app/soak").c_str(), "--data-dir", data.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // This also catches a program that could not be started, since the child then exits with 126
    // or 127 instead of dying by the signal.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before the kill";

    const Result dump = RunApp("--dump-prefs --data-dir '" + data + "'");
    ASSERT_EQ(dump.code, 0) << dump.err;
    EXPECT_EQ(dump.err.find("error"), std::string::npos) << dump.err;
    const auto prefs = nlohmann::json::parse(dump.out);
    if (prefs.empty()) continue;  // killed before the first commit
    ASSERT_EQ(prefs.size(), 10u) << dump.out;
    const int frame = prefs["Stamp0"];
    // All ten keys carry the same number within a frame, so two different values in one dump would
    // mean that part of a frame was saved.
    for (const auto& [key, value] : prefs.items()) EXPECT_EQ(value, frame) << key;
    lastFrame = frame;
  }
  // If every round were killed before its first commit, the loop would have checked no values;
  // this demands at least one saved frame.
  EXPECT_GT(lastFrame, 0);
  for (const auto& e : fs::directory_iterator(data)) {
    EXPECT_EQ(e.path().filename().string().find("corrupt"), std::string::npos) << e.path();
  }
}

}  // namespace

// --dump-prefs is a look at the player's data: it creates, writes and moves nothing, whatever
// state the folder is in.
TEST_F(Headless, DumpPrefsLeavesTheDataFolderAsItWas) {
  // Maps each file name to its contents, so an added, removed, renamed or altered file makes two
  // snapshots differ; timestamps are not compared.
  auto snapshot = [](const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(folder)) files[e.path().filename()] = Slurp(e.path());
    return files;
  };
  const fs::path missing = dir / "never-made";
  const Result none = RunApp("--dump-prefs --data-dir '" + missing.string() + "'");
  EXPECT_EQ(none.code, 0) << none.err;
  EXPECT_EQ(none.out, "{}\n");
  EXPECT_FALSE(fs::exists(missing)) << "the data folder was created";

  const fs::path data = dir / "data";
  ASSERT_EQ(RunApp("--headless --seconds 1 --data-dir '" + data.string() + "'").code, 0);
  const auto before = snapshot(data);
  const Result dump = RunApp("--dump-prefs --data-dir '" + data.string() + "'");
  EXPECT_EQ(dump.code, 0) << dump.err;
  EXPECT_TRUE(nlohmann::json::parse(dump.out).contains("SkinIndex")) << dump.out;
  // Comparing inside EXPECT_TRUE keeps the raw bytes of the store out of the failure message.
  EXPECT_TRUE(snapshot(data) == before) << "the folder changed";

  // The temporary stream closes at the end of the statement, so the 4096 bytes are written before
  // the next snapshot reads them.
  std::ofstream(data / "prefs.db", std::ios::trunc) << std::string(4096, 'z');
  const auto broken = snapshot(data);
  const Result bad = RunApp("--dump-prefs --data-dir '" + data.string() + "'");
  // An unreadable store gives 1, distinct from the 2 that bad arguments give.
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.err.find((data / "prefs.db").string()), std::string::npos) << bad.err;
  EXPECT_TRUE(snapshot(data) == broken) << "a broken store was moved or changed";
}
