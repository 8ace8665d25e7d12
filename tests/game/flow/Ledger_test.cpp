// The coin and score ledger, haptic pulse trains and the save file.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

#include "engine/core/Trace.h"
#include "engine/services/Haptics.h"
#include "engine/store/DataFolder.h"
#include "tests/game/flow/FlowTestKit.h"

namespace df::game::test {
namespace {

// The hub is built in the constructor, so values a test puts in Prefs arrive after the managers
// were created.
class LedgerTest : public FlowTest {
 protected:
  LedgerTest() { BuildHub(); }
};

TEST_F(LedgerTest, PickupsAndTheLevelRewardReachTheBalanceTwice) {
  int raised = 0;
  // The event is static and the callback captures a local by reference, so it must be removed
  // before the test returns or a later raise would touch a dead variable.
  const auto token = CoinManager::UpdateCoinText.Add([&raised] { ++raised; });
  EXPECT_EQ(coins->GetTotalCoin(), 0);
  for (int i = 0; i < 3; ++i) coins->UpdateCoin(1);
  EXPECT_EQ(coins->GetTotalCoin(), 3);
  EXPECT_EQ(coins->LevelCoin(), 3);
  // The reward is itself counted as level coins: 3 picked up plus a reward of 3 makes 6 in both
  // the balance and the level count.
  coins->UpdateCoin(coins->LevelCoin());  // the level-complete reward
  EXPECT_EQ(coins->GetTotalCoin(), 6);
  EXPECT_EQ(coins->LevelCoin(), 6);
  coins->UpdateCoin(0);
  EXPECT_EQ(coins->GetTotalCoin(), 6);
  // Three pickups, the reward and the change of 0 make five calls.
  EXPECT_EQ(raised, 5) << "raised after every change, a change of 0 included";
  coins->Multiplier(2);
  EXPECT_EQ(coins->LevelCoin(), 12);
  CoinManager::UpdateCoinText.Remove(token);
}

TEST_F(LedgerTest, BestScoreIsKeptOnlyWhenBeatenAndTheSessionScoreClearsOnQuit) {
  ScoreManager* score = hub->GetComponent<ScoreManager>();
  Prefs::SetInt("Score", 5);
  // A session score of 5 only equals the stored best of 5, so it does not count as beaten. One
  // more point makes 6, which does, and CheckBestScore then stores it.
  score->UpdateScore(5);
  EXPECT_FALSE(score->CheckBestScore());
  EXPECT_EQ(score->GetBestScore(), 5);
  score->UpdateScore(1);
  EXPECT_TRUE(score->CheckBestScore());
  EXPECT_EQ(Prefs::GetInt("Score"), 6);
  engine.Quit();
  EXPECT_EQ(Prefs::GetInt("SessionScore", -1), 0);
  EXPECT_EQ(Prefs::GetInt("Score"), 6);
}

class HapticsTest : public LedgerTest {
 protected:
  // Game times (frame starts) at which a pulse played, over `seconds` of frames.
  std::vector<double> PulseTimesOver(double seconds, std::int64_t before) {
    std::vector<double> times;
    // Pulses up to this count are skipped. Haptics offers only the latest pulse's time, so frames
    // run one at a time and the time is read after each; two pulses in one frame would be listed
    // with the same time.
    std::int64_t seen = before;
    const double until = Time::frameTime() + seconds;
    while (Time::frameTime() < until) {
      Frames(1);
      for (; seen < Haptics::pulseCount(); ++seen) times.push_back(Haptics::lastPulseTime());
    }
    return times;
  }
};

TEST_F(HapticsTest, ASinglePulsePlaysInsideTheCallAndIsTraced) {
  const auto tracePath = std::filesystem::temp_directory_path() /
                         ("df_flow_haptic_" + std::to_string(::getpid()) + ".jsonl");
  ASSERT_TRUE(Trace::Open(tracePath.string()));
  Frames(1);
  taptic->Impact(HapticKind::MediumImpact, 0.0f, 1);
  // Closed before another frame runs, so the haptic line can only have been written inside the
  // Impact call.
  Trace::Close();
  EXPECT_EQ(Haptics::pulseCount(), 1);
  EXPECT_EQ(Haptics::lastKind(), HapticKind::MediumImpact);
  EXPECT_DOUBLE_EQ(Haptics::lastPulseTime(), Time::frameTime());
  std::ifstream trace(tracePath);
  std::string line, haptic;
  while (std::getline(trace, line)) {
    if (line.find("\"haptic\"") != std::string::npos) haptic = line;
  }
  std::filesystem::remove(tracePath);
  EXPECT_NE(haptic.find("\"kind\":\"MediumImpact\""), std::string::npos) << haptic;
  EXPECT_EQ(world.scheduler().RunningCount(), 1u) << "the train ends on a later frame";
  Frames(1);
  EXPECT_EQ(world.scheduler().RunningCount(), 0u);
  EXPECT_EQ(Haptics::pulseCount(), 1);
}

TEST_F(HapticsTest, ATrainPausesAfterEveryPulseTheLastIncluded) {
  Frames(1);
  const double start = Time::frameTime();
  taptic->Impact(HapticKind::LightImpact, 0.1f, 5);
  EXPECT_EQ(Haptics::pulseCount(), 1);
  // The first pulse played inside the call, so counting starts from 1. The other four fall due at
  // 0.1, 0.2, 0.3 and 0.4 s, inside the 0.45 s window.
  std::vector<double> times = PulseTimesOver(0.45, 1);
  ASSERT_EQ(times.size(), 4u);
  for (std::size_t i = 0; i < times.size(); ++i) {
    // Pulses land on frame starts and so can come late; the tolerance of one and a half frames is
    // 0.025 s.
    EXPECT_NEAR(times[i] - start, 0.1 * static_cast<double>(i + 1), 1.5 * kFrame) << i;
  }
  EXPECT_EQ(world.scheduler().RunningCount(), 1u) << "still pausing after the fifth pulse";
  // This brings the total to about 0.52 s, just past the pause that follows the fifth pulse and
  // ends near 0.5 s.
  Seconds(0.07);
  EXPECT_EQ(world.scheduler().RunningCount(), 0u) << "ends about 0.5 s after the start";
  EXPECT_EQ(Haptics::pulseCount(), 5);
}

TEST_F(HapticsTest, PatternsAndEmptyTrains) {
  taptic->ImpactPattern(HapticKind::Warning);
  taptic->Impact(HapticKind::HeavyImpact, 0.1f, 0);
  taptic->Impact(HapticKind::HeavyImpact, 0.1f, -2);
  // The Warning pattern plays nothing at once, and neither does a train whose count is zero or
  // negative.
  EXPECT_EQ(Haptics::pulseCount(), 0);
  taptic->ImpactPattern(HapticKind::Failure);
  EXPECT_EQ(Haptics::lastKind(), HapticKind::Failure);
  taptic->ImpactPattern(HapticKind::Success);
  Seconds(0.6);
  // The total covers the Failure and Success patterns together; the second starts without waiting
  // for a frame after the first.
  EXPECT_EQ(Haptics::pulseCount(), 6);
  EXPECT_EQ(Haptics::lastKind(), HapticKind::LightImpact);
}

TEST_F(HapticsTest, ATrainOutlivesTheObjectThatAskedForIt) {
  GameObject* coin = world.CreateObject("coin");
  // Impact is not given the coin, so destroying it must not cut the train short. Pulses fall due
  // at 0, 0.05 and 0.1 s, well within the 0.2 s run.
  taptic->Impact(HapticKind::LightImpact, 0.05f, 3);
  world.DestroyImmediate(coin);
  Seconds(0.2);
  EXPECT_EQ(Haptics::pulseCount(), 3);
}

// This derives from FlowTest and not LedgerTest because the data folder must be set before the hub
// is built; each test calls BuildHub itself.
class SaveFileTest : public FlowTest {
 protected:
  SaveFileTest() {
    dir = std::filesystem::temp_directory_path() / ("df_flow_save_" + std::to_string(::getpid()));
    // Clears anything left by an earlier run that had the same process id and did not reach its
    // destructor.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    DataFolder::SetPersistentDataPath(dir);
  }
  ~SaveFileTest() override {
    DataFolder::SetPersistentDataPath({});
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
};

TEST_F(SaveFileTest, FirstStartCreatesAnEmptyFileLaterStartsLeaveItAlone) {
  BuildHub();
  Frames(1);
  const auto file = dir / "file.data";
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(std::filesystem::file_size(file), 0u);
  { std::ofstream(file) << "kept"; }
  world.Clear();
  BuildHub();
  Frames(1);
  // The four bytes are the word written above; a start that recreated the file would bring the
  // size back to 0.
  EXPECT_EQ(std::filesystem::file_size(file), 4u);
}

TEST_F(SaveFileTest, AFileErrorIsLoggedAndTheGameGoesOn) {
  // The parent folder does not exist, so the save file cannot be created there.
  DataFolder::SetPersistentDataPath(dir / "missing" / "folder");
  const int before = Log::ErrorCount();
  BuildHub();
  Frames(2);
  // Two frames ran but one error is expected, so the failure is not reported again on each frame.
  EXPECT_EQ(Log::ErrorCount() - before, 1);
  EXPECT_NE(GameManager::Instance(), nullptr);
}

}  // namespace
}  // namespace df::game::test
