#pragma once
// Runs the built program from a test: a fresh temporary folder for each test (removed after it),
// the program started through the shell with its output captured in that folder, and its trace
// read back as events.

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

namespace df::app::test {

namespace fs = std::filesystem;

// How a run of the program ended: its exit code (-1 when it did not exit normally), what it
// wrote to stdout and to stderr.
struct Result {
  int code = -1;
  std::string out, err;
};

// The whole content of the file at `p`; empty when it cannot be read.
inline std::string Slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The events of a trace, one JSON object per line.
inline std::vector<nlohmann::json> Events(const std::string& trace) {
  std::vector<nlohmann::json> events;
  std::istringstream lines(trace);
  std::string line;
  while (std::getline(lines, line)) events.push_back(nlohmann::json::parse(line));
  return events;
}

// A fixture owning `dir`, an empty temporary folder named after the test and this process, so
// that tests run in parallel never share one.
class AppRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    dir = fs::temp_directory_path() / ("df_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the program with `args` (a shell word list, taken as given); `env` prefixes the
  // command (assignments or an `env ...` call). stdout and stderr go through files in `dir`.
  Result RunApp(const std::string& args, const std::string& env = "") const {
    return RunBinary(DF_APP_BINARY, args, env);
  }
  // The same for the program file at `binary` (a copy placed elsewhere).
  Result RunBinary(const fs::path& binary, const std::string& args, const std::string& env) const {
    const fs::path out = dir / "out.txt", err = dir / "err.txt";
    const std::string cmd = env + " '" + binary.string() + "' " + args + " >'" + out.string() +
                            "' 2>'" + err.string() + "'";
    const int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
  }
  // The option that keeps the run's store in `dir`/data.
  std::string DataDir() const { return "--data-dir '" + (dir / "data").string() + "'"; }
  // A file or folder of the app tests' fixtures.
  static std::string Fixture(const std::string& name) {
    return std::string(DF_TEST_FIXTURES) + "/app/" + name;
  }

  fs::path dir;
};

}  // namespace df::app::test
