// Whole runs of the game through the program: level files given on the command line, the
// autopilot playing from the home panel, and scripted input.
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

namespace {

namespace fs = std::filesystem;

struct Result {
  int code = -1;
  std::string out, err;
};

std::string Slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class RunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    dir = fs::temp_directory_path() / ("df_run_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  Result Run(const std::string& args) {
    const fs::path out = dir / "out.txt", err = dir / "err.txt";
    const std::string cmd = "'" DF_APP_BINARY "' " + args + " --data-dir '" +
                            (dir / "data").string() + "' >'" + out.string() + "' 2>'" +
                            err.string() + "'";
    const int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
  }
  static std::string Fixture(const std::string& name) {
    return std::string(DF_TEST_FIXTURES) + "/app/" + name;
  }

  fs::path dir;
};

struct BadLevel {
  const char* name;
  const char* file;
  const char* where;  // "entry: field" as the message names it
};
class RunBadLevel : public RunTest, public ::testing::WithParamInterface<BadLevel> {};

TEST_P(RunBadLevel, ExitsWithTwoNamingTheFileAndTheField) {
  const BadLevel& c = GetParam();
  const std::string file = Fixture(std::string("levels/") + c.file);
  const Result r = Run("--headless --seconds 1 --level '" + file + "'");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(c.where), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunBadLevel,
    ::testing::Values(BadLevel{"NegativeDistance", "negative_distance.json", "items[0]: at"},
                      BadLevel{"UnknownTemplate", "unknown_template.json", "items[0]: template"},
                      BadLevel{"Missing", "no_such_level.json", "cannot read"}),
    [](const ::testing::TestParamInfo<BadLevel>& info) { return std::string(info.param.name); });

}  // namespace
