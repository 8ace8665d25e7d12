/*
 * Drives the static Audio state through its public calls and checks it by its getters and by the
 * events it writes to a trace file. The fixture opens a new trace for each test, the test makes
 * its calls, and Events closes the trace and reads it back, so Events has to come after the sounds
 * it should find.
 */
#include "engine/audio/Audio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace df {
namespace {

class AudioTest : public ::testing::Test {
 protected:
  AudioTest() {
    // Reset before the trace opens, so that nothing it does can end up among this test's events.
    Audio::Reset();
    Log::SetStderrLevel(LogLevel::Silent);
    // The test's name keeps the files of this fixture's tests apart.
    tracePath = std::filesystem::temp_directory_path() /
                ("df_audio_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".jsonl");
    // EXPECT, not ASSERT: a fatal assertion returns from its function and cannot be used in a
    // constructor.
    EXPECT_TRUE(Trace::Open(tracePath.string()));
  }
  ~AudioTest() override {
    Trace::Close();
    std::filesystem::remove(tracePath);
    Audio::Reset();
  }
  // The trace's events of kind `ev`, as "name=value" of their one field.
  std::vector<std::string> Events(const std::string& ev, const std::string& field) {
    Trace::Close();
    std::vector<std::string> out;
    std::ifstream in(tracePath);
    for (std::string line; std::getline(in, line);) {
      // Each line must be one JSON object holding "ev", since operator[] on a const json needs the
      // key to exist.
      const auto j = nlohmann::json::parse(line);
      if (j["ev"] == ev) out.push_back(j[field].get<std::string>());
    }
    return out;
  }
  std::filesystem::path tracePath;
};

TEST_F(AudioTest, CuesAreTracedOnlyWhileEffectsAreOn) {
  Audio::Play("coin");
  Audio::SetEffectsOn(false);
  Audio::Play("gate_fit");
  Audio::PlaySting("win", 2.0f);
  EXPECT_FALSE(Audio::ducked()) << "a muted sting lowers no music";
  Audio::SetEffectsOn(true);
  Audio::PlaySting("lose", 2.0f);
  EXPECT_EQ(Events("sound", "cue"), (std::vector<std::string>{"coin", "lose"}));
}

// A request made while music is off leaves no trace event, so four requests and switches that
// matter give three loops.
TEST_F(AudioTest, MusicFollowsTheWantedLoopAndTheSwitch) {
  Audio::PlayMusic("music_menu");
  Audio::PlayMusic("music_menu");  // the same loop again: no change
  EXPECT_EQ(Audio::music(), "music_menu");
  Audio::SetMusicOn(false);
  EXPECT_EQ(Audio::music(), "");
  Audio::PlayMusic("music_run");  // wanted while off: starts when switched on
  EXPECT_EQ(Audio::music(), "");
  Audio::SetMusicOn(true);
  EXPECT_EQ(Audio::music(), "music_run");
  EXPECT_EQ(Events("music", "loop"), (std::vector<std::string>{"music_menu", "", "music_run"}));
}

TEST_F(AudioTest, AStingDucksTheMusicForItsTimeButNotWhilePaused) {
  Audio::PlayMusic("music_run");
  Audio::PlaySting("win", 1.0f);
  EXPECT_TRUE(Audio::ducked());
  // 0.6 s of the 1 s sting pass here, leaving 0.4 s, which the 0.5 s after the pause use up.
  Audio::Update(0.6f);
  Audio::SetPaused(true);
  Audio::Update(5.0f);  // paused: the sting's time does not run
  EXPECT_TRUE(Audio::ducked());
  Audio::SetPaused(false);
  Audio::Update(0.5f);
  EXPECT_FALSE(Audio::ducked());
}

// The cue is traced even though no device is there to play it.
TEST_F(AudioTest, HeadlessModesNeverOpenADevice) {
  Audio::SetDeviceMode(AudioDeviceMode::Never);
  Audio::OnUserGesture();
  Audio::Play("coin");
  EXPECT_FALSE(Audio::deviceOpen());
  EXPECT_EQ(Events("sound", "cue"), (std::vector<std::string>{"coin"}));
}

}  // namespace
}  // namespace df
