#include "engine/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace df {
namespace {
// Effects that may sound at once; a further one takes the voice that started longest ago.
constexpr int kVoices = 12;
}  // namespace

struct AudioDevice::Handles {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  std::vector<ALuint> voices;
  ALuint music = 0;
};

namespace {

// The sound libraries print their own complaints while they look for a device (a machine
// without a sound card gets a dozen lines of them); while it lives, stderr goes to /dev/null,
// and the game says in one line of its own what came of it.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) quiet_ = ::dup2(null, STDERR_FILENO) >= 0;
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (quiet_) ::dup2(saved_, STDERR_FILENO);
    if (saved_ >= 0) ::close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
  bool quiet_ = false;
};

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(std::string& error) {
  auto h = std::make_unique<Handles>();
  {
    QuietStderr quiet;
    h->device = alcOpenDevice(nullptr);
  }
  if (!h->device) {
    error = "no audio output device";
    return nullptr;
  }
  h->context = alcCreateContext(h->device, nullptr);
  if (!h->context || !alcMakeContextCurrent(h->context)) {
    error = "the audio device refused a context";
    if (h->context) alcDestroyContext(h->context);
    alcCloseDevice(h->device);
    return nullptr;
  }
  alGetError();
  h->voices.resize(kVoices);
  alGenSources(kVoices, h->voices.data());
  alGenSources(1, &h->music);
  if (alGetError() != AL_NO_ERROR) {
    error = "the audio device has no voices to give";
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(h->context);
    alcCloseDevice(h->device);
    return nullptr;
  }
  alSourcei(h->music, AL_LOOPING, AL_TRUE);
  return std::unique_ptr<AudioDevice>(new AudioDevice(std::move(h)));
}

AudioDevice::AudioDevice(std::unique_ptr<Handles> handles) : h_(std::move(handles)) {}

AudioDevice::~AudioDevice() {
  alSourceStopv(static_cast<ALsizei>(h_->voices.size()), h_->voices.data());
  alSourceStop(h_->music);
  alDeleteSources(static_cast<ALsizei>(h_->voices.size()), h_->voices.data());
  alDeleteSources(1, &h_->music);
  for (auto& [name, buffer] : buffers_) alDeleteBuffers(1, &buffer);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(h_->context);
  alcCloseDevice(h_->device);
}

bool AudioDevice::Load(const std::string& name, const PcmSound& sound, std::string& error) {
  if (sound.empty()) {
    error = "no samples";
    return false;
  }
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, sound.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
               sound.samples.data(),
               static_cast<ALsizei>(sound.samples.size() * sizeof(std::int16_t)),
               sound.sampleRate);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer);
    error = "the audio device refused the samples";
    return false;
  }
  buffers_[name] = buffer;
  return true;
}

void AudioDevice::PlayEffect(const std::string& name, float gain, float pitch) {
  const auto it = buffers_.find(name);
  if (it == buffers_.end() || paused_) return;
  ALuint voice = 0;
  for (std::size_t tried = 0; tried < h_->voices.size() && !voice; ++tried) {
    const ALuint candidate = h_->voices[(nextVoice_ + tried) % h_->voices.size()];
    ALint state = 0;
    alGetSourcei(candidate, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) voice = candidate;
  }
  if (!voice) voice = h_->voices[nextVoice_ % h_->voices.size()];
  nextVoice_ = (nextVoice_ + 1) % h_->voices.size();
  alSourceStop(voice);
  alSourcei(voice, AL_BUFFER, static_cast<ALint>(it->second));
  alSourcef(voice, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
  alSourcef(voice, AL_PITCH, std::clamp(pitch, 0.25f, 4.0f));
  alSourcePlay(voice);
}

void AudioDevice::PlayMusic(const std::string& name, float gain) {
  if (name == musicName_) return;
  alSourceStop(h_->music);
  alSourcei(h_->music, AL_BUFFER, 0);
  musicName_.clear();
  const auto it = buffers_.find(name);
  if (it == buffers_.end()) return;
  musicName_ = name;
  alSourcei(h_->music, AL_BUFFER, static_cast<ALint>(it->second));
  alSourcef(h_->music, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
  if (!paused_) alSourcePlay(h_->music);
}

void AudioDevice::SetMusicGain(float gain) { alSourcef(h_->music, AL_GAIN, std::clamp(gain, 0.0f, 1.0f)); }

void AudioDevice::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  std::vector<ALuint> all = h_->voices;
  if (!musicName_.empty()) all.push_back(h_->music);
  for (ALuint v : all) {
    ALint state = 0;
    alGetSourcei(v, AL_SOURCE_STATE, &state);
    if (paused && state == AL_PLAYING) alSourcePause(v);
    if (!paused && (state == AL_PAUSED || (v == h_->music && state != AL_PLAYING))) alSourcePlay(v);
  }
}

}  // namespace df
