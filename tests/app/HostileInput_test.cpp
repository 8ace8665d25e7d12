// The program against files that are not what they claim to be: FIFOs and devices where files
// belong, files sized or counted to exhaust memory, hostile values. Every one ends promptly
// with a message naming the file (and the entry and field where there is one); SIGTERM ends a
// run at once with the store flushed.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AppRun.h"

namespace df::app::test {
namespace {

// A run that has not ended by then is taken as hung: killed, and its code is 137.
constexpr const char* kHangGuard = "timeout -s KILL 30";

// The case table's lambdas are not members of the fixture, so what they need from it is public
// here and const, and they reach it through a `const HostileInput&`.
class HostileInput : public AppRun {
 public:
  const fs::path& folder() const { return dir; }
  std::string DataOption() const { return DataDir(); }
  // The first shipped level, with `change` applied, written to `dir`/`name`.
  std::string Level(const std::string& name, const std::function<void(nlohmann::json&)>& change) const {
    // Starting from a level that ships keeps everything but the change as the game has it, so the
    // error a case expects comes from the change. Each call parses its own copy and the shipped
    // file is never written.
    nlohmann::json level = nlohmann::json::parse(Slurp(fs::path(DF_ASSETS_DIR) / "levels/intro_gates.json"));
    change(level);
    const fs::path file = dir / name;
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before its path is handed to the program.
    std::ofstream(file) << level.dump();
    return file.string();
  }
  std::string Fifo(const std::string& name) const {
    const fs::path file = dir / name;
    // Nothing ever opens the other end, so a program that simply opened the FIFO for reading would
    // block until the hang guard killed it. This is an EXPECT because an ASSERT cannot be used in
    // a function that returns a value.
    EXPECT_EQ(::mkfifo(file.c_str(), 0644), 0);
    return file.string();
  }
};

struct Case {
  const char* name;
  // Called inside the test body, not when the table is built: the call also creates the hostile
  // file, which needs the fixture's folder to exist.
  std::function<std::string(const HostileInput&)> args;  // the options, given the fixture
  int code;
  // Every part has to appear, in any order.
  std::vector<std::string> expected;  // in stderr
};

class HostileInputCases : public HostileInput, public ::testing::WithParamInterface<Case> {};

TEST_P(HostileInputCases, EndPromptlyNamingTheFileTheEntryAndTheField) {
  const Case& c = GetParam();
  const Result r = RunApp(c.args(*this), kHangGuard);
  EXPECT_EQ(r.code, c.code) << r.err;
  for (const std::string& part : c.expected) {
    EXPECT_NE(r.err.find(part), std::string::npos) << "missing \"" << part << "\" in:\n" << r.err;
  }
  // Running out of memory is not an accepted ending, even when the exit code and the expected text
  // are right.
  EXPECT_EQ(r.err.find("bad_alloc"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostileInputCases,
    ::testing::Values(
        Case{"FifoLevel",
             [](const HostileInput& t) { return "--headless --seconds 1 --level " + t.Fifo("level.json"); },
             2, {"level.json: cannot read: it is a FIFO, not a file"}},
        Case{"FifoInput",
             [](const HostileInput& t) { return "--headless --seconds 1 --input " + t.Fifo("input.jsonl"); },
             2, {"input.jsonl: cannot read the input file: it is a FIFO, not a file"}},
        Case{"DeviceLevel", [](const HostileInput&) { return std::string("--headless --seconds 1 --level /dev/zero"); },
             2, {"/dev/zero: cannot read: it is a device, not a file"}},
        Case{"DeviceInput", [](const HostileInput&) { return std::string("--headless --seconds 1 --input /dev/zero"); },
             2, {"/dev/zero: cannot read the input file: it is a device, not a file"}},
        Case{"FifoStoreLook",
             [](const HostileInput& t) {
               // mkfifo makes no parent folders, so the data folder has to come first.
               fs::create_directories(t.folder() / "data");
               EXPECT_EQ(::mkfifo((t.folder() / "data/prefs.db").c_str(), 0644), 0);
               return "--dump-prefs " + t.DataOption();
             },
             1, {"prefs.db' is a FIFO, not a file"}},
        Case{"LargeLevel",
             [](const HostileInput& t) {
               const fs::path file = t.folder() / "large.json";
               // 9u << 20 is 9,437,184 spaces. Between a value and the closing brace they are
               // legal JSON, so the size is the only thing to object to.
               std::ofstream(file) << "{\"name\": \"x\"" << std::string(9u << 20, ' ') << "}";
               return "--headless --seconds 1 --level " + file.string();
             },
             2, {"large.json: cannot read: the file is too large"}},
        Case{"ManyComponents",
             [](const HostileInput& t) {
               return "--headless --seconds 1 --level " + t.Level("many.json", [](nlohmann::json& l) {
                        // The inner braces make a one-key object, {"class": "Level_Dude"}. 20000
                        // of them is twice the limit the message quotes.
                        for (int i = 0; i < 20000; ++i) l["components"].push_back({{"class", "Level_Dude"}});
                      });
             },
             2, {"many.json: components: too many entries in an array (at most 10000)"}},
        Case{"PictureAsTemplate",
             [](const HostileInput& t) {
               return "--headless --seconds 1 --level " + t.Level("picture.json", [](nlohmann::json& l) {
                        l["items"][0]["template"] = "icons/icon-192.png";
                      });
             },
             2, {"picture.json: items[0]: template: icons/icon-192.png: malformed JSON"}},
        Case{"NegativeBoxSize",
             [](const HostileInput& t) {
               return "--headless --seconds 1 --level " + t.Level("box.json", [](nlohmann::json& l) {
                        // All three sizes are negative, but the message names the first, x. The
                        // expected text leaves out the entry's index, which depends on how many
                        // components the shipped level has.
                        l["components"].push_back(
                            {{"class", "BoxCollider"}, {"fields", {{"size", {-1, -1, -1}}}}});
                      });
             },
             2, {"box.json: ", "component BoxCollider field size: x is -1, past the limit"}},
        Case{"NulInAKey",
             [](const HostileInput& t) {
               return "--headless --seconds 1 --level " + t.Level("nul.json", [](nlohmann::json& l) {
                        // The length 5 counts the NUL: n, a, \0, m, e. Without it the string would
                        // end at "na". The message is expected to show the NUL as a backslash and
                        // a zero.
                        l[std::string("na\0me", 5)] = 1;
                      });
             },
             2, {"nul.json: na\\0me: unknown key"}},
        Case{"HugePointer",
             [](const HostileInput& t) {
               // 1e308 still fits a double, so the line parses as JSON and the range check has to
               // refuse it; it is far beyond what a float holds.
               std::ofstream(t.folder() / "input.jsonl") << "{\"t\": 0, \"down\": [1e308, 5]}\n";
               return "--headless --seconds 1 --input " + (t.folder() / "input.jsonl").string();
             },
             2, {"input.jsonl: line 1: down: a coordinate is past the limit"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A FIFO, or a link leading outside, in place of the store: the game moves it aside and plays
// on a fresh store in the folder, which keeps the level it won.
TEST_F(HostileInput, AStoreThatIsNoFileIsMovedAsideAndAFreshOneKeepsTheRun) {
  for (const bool link : {false, true}) {
    // Clears what the FIFO pass left, the file moved aside included, so the link pass starts from
    // an empty folder.
    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    const fs::path store = dir / "data/prefs.db";
    const fs::path outside = dir / "outside.db";
    if (link) {
      // The target does not exist, so the link dangles: opening it to create a store would make
      // outside.db, which is what the check after the run looks for.
      fs::create_symlink(outside, store);
    } else {
      ASSERT_EQ(::mkfifo(store.c_str(), 0644), 0);
    }
    const Result r = RunApp("--headless --autoplay --levels 1 " + DataDir(), kHangGuard);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find(link ? "is a symbolic link, not a file; moved it aside"
                              : "is a FIFO, not a file; moved it aside"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(outside)) << "wrote through the link";
    const Result dump = RunApp("--dump-prefs " + DataDir(), kHangGuard);
    ASSERT_EQ(dump.code, 0) << dump.err;
    // One level won takes Level to 2. A missing key reads as 0 and fails too.
    EXPECT_EQ(nlohmann::json::parse(dump.out).value("Level", 0), 2) << dump.out;
  }
}

// SIGTERM in the middle of a run ends it within a moment, and every level it finished is in
// the store.
TEST_F(HostileInput, SigtermEndsARunPromptlyWithTheStoreFlushed) {
  const std::string data = (dir / "data").string();
  const pid_t pid = ::fork();
  // Forked here rather than run through RunApp because the test needs the process id: exec keeps
  // it, so the signal reaches the program itself and no shell in between. If exec fails, _exit
  // leaves without running the test process's exit handlers.
  if (pid == 0) {
    const std::string binary = DF_APP_BINARY;
    ::freopen("/dev/null", "w", stderr);
    ::execl(binary.c_str(), binary.c_str(), "--headless", "--autoplay", "--levels", "1000",
            "--data-dir", data.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Long enough for at least one level to be finished, which the last check relies on, while 1000
  // levels keep the run from ending by itself.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ::kill(pid, SIGTERM);
  const auto sent = std::chrono::steady_clock::now();
  int status = 0;
  pid_t done = 0;
  // With WNOHANG, waitpid gives 0 while the child still runs, so `done` is 0 after the loop only
  // when the 10 seconds ran out.
  while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() - sent < std::chrono::seconds(10)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The killed child is also waited for, so neither a running process nor a zombie outlives the
  // test.
  if (done == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    FAIL() << "still running 10 s after SIGTERM";
  }
  // The loop waits longer than this limit, so a slow exit, say after 4 s, is reported as slow and
  // not as a hang.
  EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(2));
  // False if SIGTERM's default action killed the program: it has to catch the signal and exit by
  // itself.
  EXPECT_TRUE(WIFEXITED(status)) << "ended by a signal, not by quitting";
  const Result dump = RunApp("--dump-prefs " + DataDir(), kHangGuard);
  ASSERT_EQ(dump.code, 0) << dump.err;
  // How many levels fit in before the signal depends on the machine, so only the lower bound is
  // checked: one finished level gives 2.
  EXPECT_GE(nlohmann::json::parse(dump.out).value("Level", 0), 2) << dump.out;
}

}  // namespace
}  // namespace df::app::test
