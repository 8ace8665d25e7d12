#pragma once
// The player's settings, each a key of the persistent store kept across runs, and the places
// they take effect: sound effects and music (Audio), vibration and its screen cue (Haptics),
// reduced flashing (a soft cue, no camera shake, dimmer effects), the steering set-up, and
// the UI skin the player chose and the skins bought with coins.
//
// Threads: main thread. Reads come from the store's memory; a change is one store write (a
// purchase is three writes of one frame, so they land in one transaction).

#include <cstdint>

namespace df::game {

class Settings {
 public:
  enum class Controls : std::int32_t { FollowFinger = 0, Joystick = 1 };

  // Keys and their defaults: on, on, on, off, FollowFinger, skin 0, only skin 0 owned.
  static constexpr const char* kSoundKey = "SoundOn";
  static constexpr const char* kMusicKey = "MusicOn";
  static constexpr const char* kVibrationKey = "VibrationOn";
  static constexpr const char* kReduceFlashingKey = "ReduceFlashing";
  static constexpr const char* kControlsKey = "Controls";
  static constexpr const char* kSkinChoiceKey = "SkinChoice";
  static constexpr const char* kSkinsOwnedKey = "SkinsOwned";  // bit i: skin i is owned

  [[nodiscard]] static bool sound();
  [[nodiscard]] static bool music();
  [[nodiscard]] static bool vibration();
  [[nodiscard]] static bool reduceFlashing();
  [[nodiscard]] static Controls controls();
  // The skin the player chose (0 until one is chosen).
  [[nodiscard]] static int skinChoice();
  // Skin 0 is always owned; skins 1..30 once bought.
  [[nodiscard]] static bool SkinOwned(int index);

  static void SetSound(bool on);
  static void SetMusic(bool on);
  static void SetVibration(bool on);
  static void SetReduceFlashing(bool on);
  static void SetControls(Controls controls);

  // Chooses an owned skin; false (nothing changes) for one not owned.
  static bool ChooseSkin(int index);
  // Buys skin `index` for `price` coins and chooses it. False, changing nothing, when it is
  // owned already, the index is out of 1..30, the price is negative or the balance is short:
  // the balance never goes below 0.
  static bool BuySkin(int index, int price);

  // Pushes the stored settings to the services (at every scene load, and after each change).
  static void Apply();
};

}  // namespace df::game
