#pragma once
// The sound output: an OpenAL device and context, a small pool of voices for effects and one
// looping voice for music. The same code serves the desktop (OpenAL Soft) and the browser
// (OpenAL over Web Audio). No threads of our own; every call is on the main thread.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/SoundFile.h"

namespace df {

class AudioDevice {
 public:
  // Opens the default output. Returns nullptr and sets `error` when there is none.
  [[nodiscard]] static std::unique_ptr<AudioDevice> Open(std::string& error);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Uploads `sound` under `name`; false (and `error`) when the device refuses it.
  bool Load(const std::string& name, const PcmSound& sound, std::string& error);
  [[nodiscard]] bool Has(const std::string& name) const { return buffers_.count(name) != 0; }

  // Plays a loaded sound once on a free voice (or the oldest one). gain 0..1, pitch > 0.
  void PlayEffect(const std::string& name, float gain, float pitch);
  // Loops a loaded sound on the music voice (replacing what it played), or stops it ("").
  void PlayMusic(const std::string& name, float gain);
  void SetMusicGain(float gain);
  // Holds or continues every voice (the game is paused or goes on).
  void SetPaused(bool paused);

 private:
  struct Handles;
  explicit AudioDevice(std::unique_ptr<Handles> handles);

  std::unique_ptr<Handles> h_;
  std::unordered_map<std::string, unsigned> buffers_;
  std::string musicName_;
  std::size_t nextVoice_ = 0;
  bool paused_ = false;
};

}  // namespace df
