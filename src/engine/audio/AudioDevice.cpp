#include "engine/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <fcntl.h>
#include <unistd.h>

#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cstdio>

namespace df {
namespace {
// Effects that may sound at once; a further one takes the voice that started longest ago.
constexpr int kVoices = 12;

// The sound library's functions this file calls. On the desktop the library is loaded when a
// device is first opened, so a run that never opens one (headless) never maps it and the
// libraries it pulls in; the browser build links its own.
#define DF_AL_FUNCTIONS(X) \
  X(alcOpenDevice) \
  X(alcCreateContext) \
  X(alcMakeContextCurrent) \
  X(alcDestroyContext) \
  X(alcCloseDevice) \
  X(alGetError) \
  X(alGenSources) \
  X(alDeleteSources) \
  X(alSourcei) \
  X(alSourcef) \
  X(alGetSourcei) \
  X(alSourcePlay) \
  X(alSourcePause) \
  X(alSourceStop) \
  X(alSourceStopv) \
  X(alGenBuffers) \
  X(alDeleteBuffers) \
  X(alBufferData)

struct Al {
#define DF_AL_MEMBER(f) decltype(&::f) f = nullptr;
  DF_AL_FUNCTIONS(DF_AL_MEMBER)
#undef DF_AL_MEMBER
};

#if !defined(__EMSCRIPTEN__)
// A function of the loaded library; the first one missing is named in `failure`.
void* Find(void* library, const char* name, std::string& failure) {
  void* f = ::dlsym(library, name);
  if (!f && failure.empty()) {
    failure = "the sound library has no ";
    failure += name;
  }
  return f;
}
#endif

// The loaded functions, or nullptr with `error` set when the library or one of them is missing.
// Loaded once; main thread.
const Al* LoadAl(std::string& error) {
  static Al al;
  static bool tried = false;
  static std::string failure;
  if (!tried) {
    tried = true;
#if defined(__EMSCRIPTEN__)
#define DF_AL_LINKED(f) al.f = &::f;
    DF_AL_FUNCTIONS(DF_AL_LINKED)
#undef DF_AL_LINKED
#else
    constexpr const char* kLibrary = "libopenal.so.1";
    void* library = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* why = ::dlerror();
      failure = std::string("no sound library (") + (why ? why : kLibrary) + ")";
    } else {
#define DF_AL_FOUND(f) al.f = reinterpret_cast<decltype(&::f)>(Find(library, #f, failure));
      DF_AL_FUNCTIONS(DF_AL_FOUND)
#undef DF_AL_FOUND
    }
#endif
  }
  if (!failure.empty()) {
    error = failure;
    return nullptr;
  }
  return &al;
}

// Set by the first Open that loaded the library; every device's calls go through it.
const Al* gAl = nullptr;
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
  gAl = LoadAl(error);
  if (!gAl) return nullptr;
  auto h = std::make_unique<Handles>();
  {
    QuietStderr quiet;
    h->device = gAl->alcOpenDevice(nullptr);
  }
  if (!h->device) {
    error = "no audio output device";
    return nullptr;
  }
  h->context = gAl->alcCreateContext(h->device, nullptr);
  if (!h->context || !gAl->alcMakeContextCurrent(h->context)) {
    error = "the audio device refused a context";
    if (h->context) gAl->alcDestroyContext(h->context);
    gAl->alcCloseDevice(h->device);
    return nullptr;
  }
  gAl->alGetError();
  h->voices.resize(kVoices);
  gAl->alGenSources(kVoices, h->voices.data());
  gAl->alGenSources(1, &h->music);
  if (gAl->alGetError() != AL_NO_ERROR) {
    error = "the audio device has no voices to give";
    gAl->alcMakeContextCurrent(nullptr);
    gAl->alcDestroyContext(h->context);
    gAl->alcCloseDevice(h->device);
    return nullptr;
  }
  gAl->alSourcei(h->music, AL_LOOPING, AL_TRUE);
  return std::unique_ptr<AudioDevice>(new AudioDevice(std::move(h)));
}

AudioDevice::AudioDevice(std::unique_ptr<Handles> handles) : h_(std::move(handles)) {}

AudioDevice::~AudioDevice() {
  gAl->alSourceStopv(static_cast<ALsizei>(h_->voices.size()), h_->voices.data());
  gAl->alSourceStop(h_->music);
  gAl->alDeleteSources(static_cast<ALsizei>(h_->voices.size()), h_->voices.data());
  gAl->alDeleteSources(1, &h_->music);
  for (auto& [name, buffer] : buffers_) gAl->alDeleteBuffers(1, &buffer);
  gAl->alcMakeContextCurrent(nullptr);
  gAl->alcDestroyContext(h_->context);
  gAl->alcCloseDevice(h_->device);
}

bool AudioDevice::Load(const std::string& name, const PcmSound& sound, std::string& error) {
  if (sound.empty()) {
    error = "no samples";
    return false;
  }
  gAl->alGetError();
  ALuint buffer = 0;
  gAl->alGenBuffers(1, &buffer);
  gAl->alBufferData(buffer, sound.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
               sound.samples.data(),
               static_cast<ALsizei>(sound.samples.size() * sizeof(std::int16_t)),
               sound.sampleRate);
  if (gAl->alGetError() != AL_NO_ERROR) {
    gAl->alDeleteBuffers(1, &buffer);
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
    gAl->alGetSourcei(candidate, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) voice = candidate;
  }
  if (!voice) voice = h_->voices[nextVoice_ % h_->voices.size()];
  nextVoice_ = (nextVoice_ + 1) % h_->voices.size();
  gAl->alSourceStop(voice);
  gAl->alSourcei(voice, AL_BUFFER, static_cast<ALint>(it->second));
  gAl->alSourcef(voice, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
  gAl->alSourcef(voice, AL_PITCH, std::clamp(pitch, 0.25f, 4.0f));
  gAl->alSourcePlay(voice);
}

void AudioDevice::PlayMusic(const std::string& name, float gain) {
  if (name == musicName_) return;
  gAl->alSourceStop(h_->music);
  gAl->alSourcei(h_->music, AL_BUFFER, 0);
  musicName_.clear();
  const auto it = buffers_.find(name);
  if (it == buffers_.end()) return;
  musicName_ = name;
  gAl->alSourcei(h_->music, AL_BUFFER, static_cast<ALint>(it->second));
  gAl->alSourcef(h_->music, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
  if (!paused_) gAl->alSourcePlay(h_->music);
}

void AudioDevice::SetMusicGain(float gain) { gAl->alSourcef(h_->music, AL_GAIN, std::clamp(gain, 0.0f, 1.0f)); }

void AudioDevice::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  std::vector<ALuint> all = h_->voices;
  if (!musicName_.empty()) all.push_back(h_->music);
  for (ALuint v : all) {
    ALint state = 0;
    gAl->alGetSourcei(v, AL_SOURCE_STATE, &state);
    if (paused && state == AL_PLAYING) gAl->alSourcePause(v);
    if (!paused && (state == AL_PAUSED || (v == h_->music && state != AL_PLAYING))) gAl->alSourcePlay(v);
  }
}

}  // namespace df
