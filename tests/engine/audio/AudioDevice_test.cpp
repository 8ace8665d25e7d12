// The sound output's library is loaded only when a device is first opened, and every call it
// makes then goes to a function that was found.
#include "engine/audio/AudioDevice.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace df {
namespace {

bool SoundLibraryMapped() {
  void* handle = ::dlopen("libopenal.so.1", RTLD_NOW | RTLD_NOLOAD);
  if (handle) ::dlclose(handle);
  return handle != nullptr;
}

TEST(AudioDevice, TheLibraryIsMappedOnlyByOpenAndADeviceThatOpensPlaysAndCloses) {
  // Nothing of this program has asked for sound yet: a headless run stays here.
  EXPECT_FALSE(SoundLibraryMapped());
  // The library's silent output, so that the whole path runs on any machine, sound card or not.
  ::setenv("ALSOFT_DRIVERS", "null", 1);
  std::string error;
  std::unique_ptr<AudioDevice> device = AudioDevice::Open(error);
  EXPECT_TRUE(SoundLibraryMapped());
  ASSERT_NE(device, nullptr) << error;
  PcmSound silence;
  silence.channels = 1;
  silence.sampleRate = 22050;
  silence.samples.assign(220, 0);  // 10 ms, inaudible
  ASSERT_TRUE(device->Load("quiet", silence, error)) << error;
  EXPECT_TRUE(device->Has("quiet"));
  EXPECT_FALSE(device->Load("empty", PcmSound{}, error));
  device->PlayEffect("quiet", 0.0f, 1.0f);
  device->PlayMusic("quiet", 0.0f);
  device->SetMusicGain(0.0f);
  device->SetPaused(true);
  device->SetPaused(false);
  device->PlayMusic("", 0.0f);
  device.reset();
  // A second device after the first has closed goes through the same loaded functions.
  device = AudioDevice::Open(error);
  EXPECT_NE(device, nullptr) << error;
}

}  // namespace
}  // namespace df
