/*
 * Checks that player settings outlive a restart and reach the code that acts on them: audio,
 * haptics, camera shake and cues. Setters write through Prefs to a Store in a temporary folder; a
 * test ends the frame, reopens the store and reads the values back, and Settings::Apply then hands
 * them to Audio and Haptics. Where the result is a sound or a pulse, the test reads the events
 * written to a trace file. Prefs, Audio, Haptics and Cues are reached through static calls, so
 * what one test leaves in them can show in the next. The coin pitch test needs no store and runs
 * on engine frames instead.
 */
#include "game/flow/Settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/services/Haptics.h"
#include "engine/store/Prefs.h"
#include "engine/store/Store.h"
#include "tests/engine/store/TempDir.h"
#include "game/flow/Cues.h"
#include "game/flow/TapticManager.h"
#include "game/steering/CameraShake.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "tests/EngineHost.h"

namespace df::game {
namespace {

using test::TempDir;

// A store in a folder of its own that a test can close and open again, as a restart does.
class StoredSettings : public ::testing::Test, protected df::test::ContextHost {
 protected:
  // Audio is reset here and again in the destructor, so a test neither inherits nor leaves behind
  // volumes or music. Reopen also makes the first store.
  StoredSettings() {
    Log::SetStderrLevel(LogLevel::Silent);
    Audio::Reset();
    Reopen();
  }
  ~StoredSettings() override {
    // Prefs holds a plain pointer to the store, so it is detached before the store is destroyed.
    Prefs::Use(nullptr);
    store.reset();
    Audio::Reset();
  }
  void Reopen() {
    Prefs::Use(nullptr);
    // On the constructor's call there is no store yet.
    if (store) store->Flush();
    // Without this reset the assignment below would open the file a second time while the old
    // store still held it.
    store.reset();
    store = Store::Open(dir.path() / "prefs.db");
    Prefs::Use(store.get());
  }
  // The events of kind `ev` that `body` writes to the trace.
  template <class Fn>
  std::vector<nlohmann::json> Traced(const std::string& ev, Fn&& body) {
    const auto file = dir.path() / "trace.jsonl";
    EXPECT_TRUE(Trace::Open(file.string()));
    body();
    // The trace is closed before the file is read back, so that the events of the body are all in
    // it.
    Trace::Close();
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
      auto j = nlohmann::json::parse(line);
      // A line without an "ev" key compares as null and is left out.
      if (j["ev"] == ev) out.push_back(std::move(j));
    }
    return out;
  }

  // Declared before the store so that it is destroyed after it: the folder must outlast the open
  // database.
  TempDir dir;
  std::unique_ptr<Store> store;
};

TEST_F(StoredSettings, DefaultsThenEveryChangeSurvivesARestart) {
  EXPECT_TRUE(Settings::sound());
  EXPECT_TRUE(Settings::music());
  EXPECT_TRUE(Settings::vibration());
  EXPECT_FALSE(Settings::reduceFlashing());
  EXPECT_EQ(Settings::controls(), Settings::Controls::FollowFinger);

  Settings::SetSound(false);
  Settings::SetMusic(false);
  Settings::SetVibration(false);
  Settings::SetReduceFlashing(true);
  Settings::SetControls(Settings::Controls::Joystick);
  // Ends the frame that holds the five changes, so that the flush in Reopen has them to write.
  store->EndFrame();
  Reopen();

  EXPECT_FALSE(Settings::sound());
  EXPECT_FALSE(Settings::music());
  EXPECT_FALSE(Settings::vibration());
  EXPECT_TRUE(Settings::reduceFlashing());
  EXPECT_EQ(Settings::controls(), Settings::Controls::Joystick);
  Settings::Apply();  // what a scene load does
  EXPECT_FALSE(Audio::effectsOn());
  EXPECT_FALSE(Audio::musicOn());
  EXPECT_FALSE(Haptics::enabled());
  // Reduced flashing reaches Haptics as the soft cue.
  EXPECT_TRUE(Haptics::softCue());
}

// A store written before the volumes existed holds on/off switches; a volume, once stored,
// wins over them.
TEST_F(StoredSettings, VolumesReadTheOldSwitchesAsNoneOrFull) {
  // The pairs in stored are written as raw keys; sound and music are the percentages expected
  // back. In the fourth case SoundVolume 40 beats SoundOn 0 and gives 40, while MusicOn 0 has no
  // volume beside it and gives 0.
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, int>> stored;
    int sound, music;
  };
  const std::vector<Case> cases = {
      {"nothing stored", {}, 100, 100},
      {"both switched off", {{"SoundOn", 0}, {"MusicOn", 0}}, 0, 0},
      {"switched on", {{"SoundOn", 1}, {"MusicOn", 1}}, 100, 100},
      {"a volume wins over its switch", {{"SoundOn", 0}, {"SoundVolume", 40}, {"MusicOn", 0}}, 40, 0},
      {"out of range reads clamped", {{"SoundVolume", 250}, {"MusicVolume", -3}}, 100, 0},
  };
  for (const Case& c : cases) {
    // Keys left from the case before would take part in this one, since a stored volume outranks a
    // switch.
    Prefs::DeleteAll();
    for (const auto& [key, value] : c.stored) Prefs::SetInt(key, value);
    store->EndFrame();
    Reopen();
    EXPECT_EQ(Settings::soundVolume(), c.sound) << c.name;
    EXPECT_EQ(Settings::musicVolume(), c.music) << c.name;
    Settings::Apply();
    // Settings counts in percent and Audio in fractions, so 40 becomes 0.4. A channel is on as
    // soon as its volume is above zero.
    EXPECT_FLOAT_EQ(Audio::effectsVolume(), c.sound / 100.0f) << c.name;
    EXPECT_FLOAT_EQ(Audio::musicVolume(), c.music / 100.0f) << c.name;
    EXPECT_EQ(Audio::effectsOn(), c.sound > 0) << c.name;
    EXPECT_EQ(Audio::musicOn(), c.music > 0) << c.name;
  }

  // The same rules through the setters: 35 wins over the stored SoundOn 0, and 120 reads back as
  // 100.
  Prefs::DeleteAll();
  Prefs::SetInt("SoundOn", 0);
  Settings::SetSoundVolume(35);
  Settings::SetMusicVolume(120);
  store->EndFrame();
  Reopen();
  EXPECT_EQ(Settings::soundVolume(), 35);
  EXPECT_EQ(Settings::musicVolume(), 100);
}

TEST_F(StoredSettings, SoundOffTracesNoCues) {
  const auto cues = Traced("sound", [] {
    // Played while sound is still on, this cue proves that the trace records at all; the three
    // calls after the switch must add nothing.
    Cues::Sound("gate_fit");
    Settings::SetSound(false);
    Cues::Sound("gate_miss");
    Cues::Coin();
    Cues::Sting("win");
  });
  ASSERT_EQ(cues.size(), 1u);
  EXPECT_EQ(cues[0]["cue"], "gate_fit");
}

TEST_F(StoredSettings, MusicOffStopsTheLoop) {
  Audio::PlayMusic("music_run");
  Settings::SetMusic(false);
  EXPECT_EQ(Audio::music(), "");
  // The loop comes back without another PlayMusic call, so its name has to be remembered while
  // music is off.
  Settings::SetMusic(true);
  EXPECT_EQ(Audio::music(), "music_run");
}

// Vibration off: no pulse is played on a motor, counted for the screen cue or traced.
TEST_F(StoredSettings, VibrationOffGivesNoPulseNoScreenCueAndNoHapticEvent) {
  // Static, so that the motor lambda can count without a capture. It is set to zero separately
  // because a static keeps its value if the test runs again in the same process.
  static int motorPulses = 0;
  motorPulses = 0;
  Haptics::SetMotor([](HapticKind) { ++motorPulses; });
  const auto pulses = Traced("haptic", [] {
    Settings::SetVibration(false);
    Haptics::Play(HapticKind::MediumImpact);
    Haptics::Play(HapticKind::LightImpact);
  });
  // Takes the counting motor out again so that later tests do not call it.
  Haptics::SetMotor(nullptr);
  EXPECT_TRUE(pulses.empty());
  EXPECT_EQ(motorPulses, 0);
  EXPECT_EQ(Haptics::pulseCount(), 0) << "the renderer draws its cue only after a counted pulse";
  EXPECT_LT(Haptics::lastPulseTime(), 0.0);
}

// One attempt to buy skin index at price, with the expected answer in bought. A balance of 60
// covers a price of 60 and leaves 0, while 59 is refused. A negative price must be refused too,
// since subtracting -5 from 500 would hand out coins.
struct PurchaseCase {
  const char* name;
  int balance;
  int index;
  int price;
  bool bought;
};

TEST_F(StoredSettings, APurchaseNeverOverdrawsAndLandsInOneCommit) {
  const std::vector<PurchaseCase> cases = {
      {"short by one coin", 59, 1, 60, false},
      {"exact balance", 60, 1, 60, true},
      {"more than enough", 500, 2, 60, true},
      {"the first skin is not for sale", 500, 0, 0, false},
      {"no such skin", 500, 31, 10, false},
      {"negative index", 500, -1, 10, false},
      {"negative price", 500, 1, -5, false},
  };
  for (const PurchaseCase& c : cases) {
    Prefs::DeleteAll();
    Prefs::SetInt("Coin", c.balance);
    store->EndFrame();
    // The writes that set up the case are flushed before the count is taken, so the difference
    // below belongs to the purchase.
    store->Flush();
    const auto framesBefore = store->framesWritten();
    EXPECT_EQ(Settings::BuySkin(c.index, c.price), c.bought) << c.name;
    store->EndFrame();
    const int expected = c.bought ? c.balance - c.price : c.balance;
    EXPECT_EQ(Prefs::GetInt("Coin"), expected) << c.name;
    EXPECT_GE(Prefs::GetInt("Coin"), 0) << c.name;
    // Skin 0 counts as owned without a purchase; the indices -1 and 31 must read as not owned.
    EXPECT_EQ(Settings::SkinOwned(c.index), c.bought || c.index == 0) << c.name;
    // The balance, the owned skins and the choice are written in the one frame of the
    // purchase, which the store commits as one transaction.
    EXPECT_EQ(store->framesWritten() - framesBefore, c.bought ? 1u : 0u) << c.name;
  }
}

TEST_F(StoredSettings, ABoughtSkinStaysBoughtAndChosenAfterARestart) {
  Prefs::SetInt("Coin", 100);
  ASSERT_TRUE(Settings::BuySkin(1, 60));
  EXPECT_FALSE(Settings::BuySkin(1, 60)) << "a skin is bought once";
  store->EndFrame();
  Reopen();
  EXPECT_TRUE(Settings::SkinOwned(1));
  EXPECT_EQ(Settings::skinChoice(), 1);
  // 100 - 60 = 40: the refused second purchase took nothing.
  EXPECT_EQ(Prefs::GetInt("Coin"), 40);
  EXPECT_TRUE(Settings::ChooseSkin(0));
  EXPECT_FALSE(Settings::ChooseSkin(2)) << "a skin not owned cannot be chosen";
  EXPECT_EQ(Settings::skinChoice(), 0);
  Prefs::SetInt(Settings::kSkinChoiceKey, 5);  // a stored choice of a skin never bought
  EXPECT_EQ(Settings::skinChoice(), 0);
}

// Reduced flashing: the screen cue goes soft, the camera does not shake and bursts dim.
TEST_F(StoredSettings, ReduceFlashingSoftensTheCueStopsTheShakeAndDimsBursts) {
  World world;
  Engine engine(world);
  auto* shake = world.CreateObject("Lens")->AddComponent<CameraShake>();
  // The component is disabled before any cue, and the later check still expects Cues::Shake to set
  // its flag.
  shake->SetEnabled(false);
  GameObject* burst = world.CreateObject("Burst");
  GameObject* piece = world.CreateObject("Piece");
  // The renderer sits on a child while the parent is passed to Cues::Burst, so the dimming has to
  // reach down the hierarchy.
  piece->transform().SetParent(&burst->transform(), false);
  auto* renderer = piece->AddComponent<MeshRenderer>();
  renderer->material().color = Vec4(1.0f, 0.5f, 0.2f, 1.0f);

  Settings::SetReduceFlashing(true);
  Cues::Shake(Cues::kCutShake);
  Cues::Burst(burst);
  EXPECT_FALSE(shake->shaketrue);
  EXPECT_TRUE(Haptics::softCue());
  EXPECT_NEAR(renderer->material().color.r, Cues::kDimmed, 1e-6);
  // Colour channels are scaled, here 0.5 times kDimmed, while alpha stays at 1.
  EXPECT_NEAR(renderer->material().color.g, 0.5f * Cues::kDimmed, 1e-6);
  EXPECT_FLOAT_EQ(renderer->material().color.a, 1.0f);

  Settings::SetReduceFlashing(false);
  // The first burst dimmed this material, so a bright colour is put back to judge the second by.
  renderer->material().color = Vec4(1.0f);
  Cues::Shake(Cues::kCutShake);
  Cues::Burst(burst);
  EXPECT_TRUE(shake->shaketrue);
  EXPECT_FALSE(Haptics::softCue());
  EXPECT_EQ(renderer->material().color, Vec4(1.0f)) << "full brightness with flashing allowed";
  // Clears the objects while the engine still exists; it is destroyed before the world.
  world.Clear();
}

// Coins picked up close together climb in pitch, a semitone each up to an octave; a gap in
// the line starts it again.
TEST(CoinCue, PitchClimbsThroughALineOfCoins) {
  df::test::WorldHost host;
  Engine& engine = host.engine;
  // The climb is kept inside Cues between calls, so coins from an earlier test could raise the
  // first pitch.
  Cues::Reset();
  std::vector<float> pitches;
  for (int i = 0; i < 15; ++i) {
    pitches.push_back(Cues::Coin());
    for (int f = 0; f < 6; ++f) engine.RunFrame(1.0f / 60);  // 0.1 s apart
  }
  // With the six frames after the last coin this makes a gap of 1.1 s, long enough to end the
  // line.
  for (int f = 0; f < 60; ++f) engine.RunFrame(1.0f / 60);
  const float afterGap = Cues::Coin();
  EXPECT_FLOAT_EQ(pitches[0], 1.0f);
  EXPECT_NEAR(pitches[1], std::exp2(1.0f / 12), 1e-5);
  // Coin n has pitch 2^(n/12): coin 12 reaches 2.0, and coin 14 would be about 2.24 but is held at
  // 2.0.
  EXPECT_NEAR(pitches[12], 2.0f, 1e-5);
  EXPECT_NEAR(pitches[14], 2.0f, 1e-5) << "an octave at most";
  EXPECT_FLOAT_EQ(afterGap, 1.0f);
}

}  // namespace
}  // namespace df::game
