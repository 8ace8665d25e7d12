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
  // Three keys, three more from the offer: every one of the six chests is opened and counted.
  EXPECT_EQ(countsInRoom, 6);
  EXPECT_EQ(keys, (std::vector<int>{1, 2, 3, 0, 1}));

  fs::remove_all(dir / "data");
  const Result b = Run(args);
  EXPECT_EQ(a.out, b.out) << "the room's shuffle and prizes follow the seed";
}

}  // namespace
