#pragma once
// The game's sound: named effect cues and looping music, through one API on every platform.
// A cue "coin" plays the asset sounds/coin.ogg (or sounds/coin.wav), decoded the first time it
// is played and kept. Every cue played while effects are on is written to the trace as a
// `sound` {cue} event, whether or not a device makes it heard, so headless runs and tests see
// the cues; a change of the music loop is a `music` {loop} event.
//
// The device is opened according to the mode: never (headless runs and tests), at once (the
// desktop), or at the first user gesture (browsers allow sound only after one; the platform
// calls OnUserGesture from its input handlers). No device is not an error: the game runs
// silent and the log says so once.
//
// Threads: main thread only. The state is process-wide; Reset() puts it back (tests, a new run).

#include <string>
#include <string_view>

namespace df {

enum class AudioDeviceMode { Never, AtOnce, OnUserGesture };

class Audio {
 public:
  // Chooses when the device opens. AtOnce opens it in this call.
  static void SetDeviceMode(AudioDeviceMode mode);
  // A user gesture (press, touch, key): opens the device when the mode waits for one. Cheap
  // to call on every gesture.
  static void OnUserGesture();

  // Effects and music can be switched off separately (player settings). Music switched off
  // stops the loop; switched on again, the wanted loop starts again.
  static void SetEffectsOn(bool on);
  static void SetMusicOn(bool on);
  [[nodiscard]] static bool effectsOn() noexcept;
  [[nodiscard]] static bool musicOn() noexcept;
  // Loudness of effects and of music, 0 (silent) to 1 (full), clamped; both start at 1. A
  // volume scales the voices only: the cues are traced as long as they are switched on.
  static void SetEffectsVolume(float volume);
  static void SetMusicVolume(float volume);
  [[nodiscard]] static float effectsVolume() noexcept;
  [[nodiscard]] static float musicVolume() noexcept;

  // Plays cue `cue` once; pitch 1 plays it as recorded, 2 an octave up.
  static void Play(std::string_view cue, float pitch = 1.0f);
  // Plays cue `cue` and lowers the music under it for `duckSeconds`.
  static void PlaySting(std::string_view cue, float duckSeconds);
  // The music loop wanted now ("" for none). Asking for the loop already wanted changes nothing.
  static void PlayMusic(std::string_view loop);
  // The loop playing ("" when none, or while music is off).
  [[nodiscard]] static std::string music();
  // True while the music is lowered under a sting.
  [[nodiscard]] static bool ducked() noexcept;

  // Holds every voice while the game is paused, and continues them after.
  static void SetPaused(bool paused);

  // Advances the music's ducking by `seconds` of real time. Once a frame.
  static void Update(float seconds);

  [[nodiscard]] static bool deviceOpen() noexcept;
  // Closes the device (end of the run) and forgets every setting.
  static void Reset();
};

}  // namespace df
