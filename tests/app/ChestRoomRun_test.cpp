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

#include "AppRun.h"

namespace {

using namespace df::app::test;

class ChestRoomRunTest : public AppRun {
 protected:
  // Runs the program with `args`, its store in `dir`/data.
  Result Run(const std::string& args) const { return RunApp(args + " " + DataDir()); }
};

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
  // Three keys; the balance is short of the price of three more, so the offer is declined.
  EXPECT_LT(balanceAtRoom, 300);
  EXPECT_EQ(countsInRoom, 3);
  // Spent as the room opens, cleared again as it is left, then the next win's key.
  EXPECT_EQ(keys, (std::vector<int>{1, 2, 3, 0, 0, 1}));

  fs::remove_all(dir / "data");
  const Result b = Run(args);
  EXPECT_EQ(a.out, b.out) << "the room's shuffle and prizes follow the seed";
}

// Runs of one level each on one data folder, the third quitting inside the room it opened:
// the room must not be granted again by the wins after it.
TEST_F(ChestRoomRunTest, AQuitInsideTheRoomNeverGrantsItAgain) {
  auto run = [&](int seed, const std::string& limit) {
    const Result r = Run("--headless --autoplay --seed " + std::to_string(seed) + " " + limit +
                         " --trace -");
    EXPECT_EQ(r.code, 0) << r.err;
    return Events(r.out);
  };
  auto roomOpensAt = [](const std::vector<nlohmann::json>& events) {
    for (const auto& e : events) {
      if (e["ev"] == "panel" && e["active"] == true && e["panel"] == "ChestPanel") {
        return e["t"].get<double>();
      }
    }
    return -1.0;
  };
  const fs::path data = dir / "data";
  const fs::path kept = dir / "kept";
  for (int seed : {1, 2}) EXPECT_LT(roomOpensAt(run(seed, "--levels 1")), 0);
  // The third win opens the room; played again from the same store, the run stops 1 s into it.
  fs::copy(data, kept, fs::copy_options::recursive);
  const double opened = roomOpensAt(run(3, "--levels 1"));
  ASSERT_GT(opened, 0);
  fs::remove_all(data);
  fs::copy(kept, data, fs::copy_options::recursive);
  EXPECT_GT(roomOpensAt(run(3, "--seconds " + std::to_string(opened + 1.0))), 0);
  for (int seed : {4, 5}) EXPECT_LT(roomOpensAt(run(seed, "--levels 1")), 0) << "run " << seed;
}

}  // namespace
