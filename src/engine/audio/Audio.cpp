#include "engine/audio/Audio.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/Assets.h"

namespace df {
namespace {

// Loudness of effects and music, 0..1; music sits under the effects and lower still under a
// sting.
constexpr float kEffectGain = 0.9f;
constexpr float kMusicGain = 0.45f;
constexpr float kDuckedGain = 0.12f;
// How fast the music's gain follows its target, per second.
constexpr float kGainRate = 1.5f;

struct State {
  AudioDeviceMode mode = AudioDeviceMode::Never;
  bool tried = false;  // a device has been asked for (once per run)
  std::unique_ptr<AudioDevice> device;
  std::set<std::string, std::less<>> missing;  // cues whose file could not be used
  bool effects = true;
  bool musicWanted = true;
  std::string loop;     // the loop the game wants
  std::string playing;  // the loop traced as playing
  double duckLeft = 0.0;
  float musicGain = kMusicGain;
  float effectsVolume = 1.0f;  // the player's volumes, 0..1
  float musicVolume = 1.0f;
  bool paused = false;
};

State& S() {
  static State state;
  return state;
}

void OpenDevice() {
  State& s = S();
  if (s.tried) return;
  s.tried = true;
  std::string error;
  s.device = AudioDevice::Open(error);
  if (!s.device) Log::MachineInfo("no sound: " + error + "; the game runs silent");
}

// Makes sure `cue` is on the device; false when it cannot be (no device, no usable file).
bool Ready(const std::string& cue) {
  State& s = S();
  if (!s.device) return false;
  if (s.device->Has(cue)) return true;
  if (s.missing.count(cue)) return false;
  std::string path;
  std::vector<std::uint8_t> bytes;
  for (const char* ext : {".ogg", ".wav"}) {
    path = "sounds/" + cue + ext;
    if (!Assets::Refusal(path).empty()) break;  // a cue outside the asset folder: never opened
    const FileReadResult read = ReadRegularFile(Assets::Path(path), kMaxMediaFileBytes);
    if (!read.ok()) continue;
    bytes.assign(read.bytes.begin(), read.bytes.end());
    break;
  }
  std::string error;
  if (bytes.empty()) {
    error = "sounds/" + cue + ".ogg: cannot read the file";
  } else {
    const PcmSound sound = DecodeSound(bytes, error);
    if (!error.empty() || !s.device->Load(cue, sound, error)) error = path + ": " + error;
  }
  if (!error.empty()) {
    s.missing.insert(cue);
    Log::Error(error);
    return false;
  }
  return true;
}

// Brings the music voice and the trace in line with what is wanted.
void SyncMusic() {
  State& s = S();
  const std::string now = s.musicWanted ? s.loop : std::string();
  if (now != s.playing) {
    s.playing = now;
    if (Trace::IsOpen()) Trace::Emit("music", {{"loop", now}});
  }
  if (s.device) s.device->PlayMusic(!now.empty() && Ready(now) ? now : std::string(), s.musicGain * s.musicVolume);
}

float Clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }  // NaN reads as 0

}  // namespace

void Audio::SetDeviceMode(AudioDeviceMode mode) {
  S().mode = mode;
  if (mode == AudioDeviceMode::AtOnce) {
    OpenDevice();
    SyncMusic();
  }
}

void Audio::OnUserGesture() {
  State& s = S();
  if (s.mode != AudioDeviceMode::OnUserGesture || s.tried) return;
  OpenDevice();
  if (s.device) s.device->SetPaused(s.paused);
  SyncMusic();
}

void Audio::SetEffectsOn(bool on) { S().effects = on; }

void Audio::SetMusicOn(bool on) {
  S().musicWanted = on;
  SyncMusic();
}

bool Audio::effectsOn() noexcept { return S().effects; }
bool Audio::musicOn() noexcept { return S().musicWanted; }

void Audio::SetEffectsVolume(float volume) { S().effectsVolume = Clamp01(volume); }

void Audio::SetMusicVolume(float volume) {
  State& s = S();
  s.musicVolume = Clamp01(volume);
  if (s.device) s.device->SetMusicGain(s.musicGain * s.musicVolume);
}

float Audio::effectsVolume() noexcept { return S().effectsVolume; }
float Audio::musicVolume() noexcept { return S().musicVolume; }

void Audio::Play(std::string_view cue, float pitch) {
  State& s = S();
  if (!s.effects || cue.empty()) return;
  const std::string name(cue);
  if (Trace::IsOpen()) Trace::Emit("sound", {{"cue", name}});
  if (Ready(name)) s.device->PlayEffect(name, kEffectGain * s.effectsVolume, pitch);
}

void Audio::PlaySting(std::string_view cue, float duckSeconds) {
  State& s = S();
  if (!s.effects) return;
  s.duckLeft = std::max(s.duckLeft, static_cast<double>(duckSeconds));
  Play(cue);
}

void Audio::PlayMusic(std::string_view loop) {
  State& s = S();
  if (s.loop == loop) return;
  s.loop = std::string(loop);
  SyncMusic();
}

std::string Audio::music() { return S().playing; }
bool Audio::ducked() noexcept { return S().duckLeft > 0.0; }

void Audio::SetPaused(bool paused) {
  State& s = S();
  s.paused = paused;
  if (s.device) s.device->SetPaused(paused);
}

void Audio::Update(float seconds) {
  State& s = S();
  if (s.paused) return;
  s.duckLeft = std::max(0.0, s.duckLeft - seconds);
  const float target = s.duckLeft > 0.0 ? kDuckedGain : kMusicGain;
  const float step = kGainRate * std::max(seconds, 0.0f);
  // Down under a sting at once, back up gently.
  s.musicGain = target < s.musicGain ? target : std::min(target, s.musicGain + step);
  if (s.device) s.device->SetMusicGain(s.musicGain * s.musicVolume);
}

bool Audio::deviceOpen() noexcept { return S().device != nullptr; }

void Audio::Reset() { S() = State{}; }

}  // namespace df
