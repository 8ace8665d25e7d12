// The chest room in whole runs of the game: reached by the autopilot after three won levels,
// played through, and left by a reload with its keys cleared.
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

class ChestRoomRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    dir = fs::temp_directory_path() / ("df_chestrun_" + std::to_string(::getpid()) + "_" + name);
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

  fs::path dir;
};

std::vector<nlohmann::json> Events(const std::string& trace) {
  std::vector<nlohmann::json> events;
  std::istringstream lines(trace);
  std::string line;
  while (std::getline(lines, line)) events.push_back(nlohmann::json::parse(line));
  return events;
}

TEST_F(ChestRoomRunTest, TheThirdWinOpensTheRoomWhichIsPlayedThroughAndLeftWithTheKeysCleared) {
  const std::string args = "--headless --autoplay --levels 4 --seed 1 --trace -";
  const Result a = Run(args);
  ASSERT_EQ(a.code, 0) << a.err;
  const auto events = Events(a.out);
  std::vector<int> keys;
  int wins = 0, roomShownAfterWin = -1, countsInRoom = 0, balanceAtRoom = -1, lastBalance = -1;
  bool inRoom = false, reloadedFromRoom = false;
  for (const auto& e : events) {
    if (e["ev"] == "prefs" && e["key"] == "Key") {
      keys.push_back(e["value"].get<int>());
      if (inRoom) {
        EXPECT_EQ(e["value"], 0) << "the room clears the keys as it is left";
      }
    } else if (e["ev"] == "panel" && e["active"] == true && e["panel"] == "LevelCompletePanel") {
      ++wins;
    } else if (e["ev"] == "panel" && e["active"] == true && e["panel"] == "ChestPanel") {
      roomShownAfterWin = wins;
      inRoom = true;
      balanceAtRoom = lastBalance;
    } else if (e["ev"] == "coin") {
      if (inRoom) ++countsInRoom;
      lastBalance = e["balance"].get<int>();
    } else if (e["ev"] == "scene" && e["name"] == "game" && inRoom) {
      inRoom = false;
      reloadedFromRoom = true;
      EXPECT_GT(lastBalance, balanceAtRoom) << "the prizes are in the balance before the reload";
    }
  }
  EXPECT_EQ(roomShownAfterWin, 3) << "the room opens from the third won level";
  EXPECT_TRUE(reloadedFromRoom);
  // Three keys, three more from the offer: every one of the six chests is opened and counted.
  EXPECT_EQ(countsInRoom, 6);
  EXPECT_EQ(keys, (std::vector<int>{1, 2, 3, 0, 1}));

  fs::remove_all(dir / "data");
  const Result b = Run(args);
  EXPECT_EQ(a.out, b.out) << "the room's shuffle and prizes follow the seed";
}

}  // namespace
