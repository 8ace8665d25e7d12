#pragma once
// The player's settings, each a key of the persistent store kept across runs, and the places
// they take effect: the volumes of sound effects and music, 0..100 % (Audio), vibration and its screen cue (Haptics),
// reduced flashing (a soft cue, no camera shake, dimmer effects), the steering set-up, the
// colour-blind palette of the gates, the text size, the language, and the UI skin the player
// chose and the skins bought with coins.
//
// Threads: main thread. Reads come from the store's memory; a change is one store write (a
// purchase is three writes of one frame, so they land in one transaction).

#include <cstdint>
#include <string>

namespace df::game {

class Settings {
 public:
  enum class Controls : std::int32_t { FollowFinger = 0, Joystick = 1 };

  // Keys and their defaults: 100 %, 100 %, on, off, FollowFinger, skin 0, only skin 0 owned.
  static constexpr const char* kSoundVolumeKey = "SoundVolume";  // percent, 0..100
  static constexpr const char* kMusicVolumeKey = "MusicVolume";
  // The on/off switches the volumes replaced: a store that holds one and no volume yet reads
  // as 0 % (off) or 100 % (on).
  static constexpr const char* kSoundKey = "SoundOn";
  static constexpr const char* kMusicKey = "MusicOn";
  static constexpr const char* kVibrationKey = "VibrationOn";
  static constexpr const char* kReduceFlashingKey = "ReduceFlashing";
  static constexpr const char* kControlsKey = "Controls";
  static constexpr const char* kSkinChoiceKey = "SkinChoice";
  static constexpr const char* kSkinsOwnedKey = "SkinsOwned";  // bit i: skin i is owned
  // Off by default: gates that fit and gates that do not in colours any eye tells apart.
  static constexpr const char* kColourBlindKey = "ColourBlind";
  // Text size in percent: 100 (default), 125 or 150; any other stored value reads as 100.
  static constexpr const char* kTextSizeKey = "TextSize";
  // The language the player chose, as its place in the list of languages (see Localization);
  // absent: the system's or the browser's language.
  static constexpr const char* kLanguageKey = "Language";

  // Volumes in percent, 0..100 (a stored value outside reads clamped).
  [[nodiscard]] static int soundVolume();
  [[nodiscard]] static int musicVolume();
  // Heard at all: a volume above 0.
  [[nodiscard]] static bool sound();
  [[nodiscard]] static bool music();
  [[nodiscard]] static bool vibration();
  [[nodiscard]] static bool reduceFlashing();
  [[nodiscard]] static Controls controls();
  [[nodiscard]] static bool colourBlind();
  [[nodiscard]] static int textSize();
  // The language code in use: the chosen one, else `systemLanguage` when a table exists for
  // it, else English.
  [[nodiscard]] static std::string language();
  // The system's language as a code ("es"), set by the platform at start; "" when unknown.
  static void SetSystemLanguage(std::string code);
  // The skin the player chose (0 until one is chosen).
  [[nodiscard]] static int skinChoice();
  // Skin 0 is always owned; skins 1..30 once bought.
  [[nodiscard]] static bool SkinOwned(int index);

  // Stores a volume, clamped to 0..100.
  static void SetSoundVolume(int percent);
  static void SetMusicVolume(int percent);
  // 100 % or 0 %.
  static void SetSound(bool on);
  static void SetMusic(bool on);
  static void SetVibration(bool on);
  static void SetReduceFlashing(bool on);
  static void SetControls(Controls controls);
  static void SetColourBlind(bool on);
  // 100 -> 125 -> 150 -> 100.
  static void StepTextSize();
  // The next language of the list (wrapping round), stored as the player's choice.
  static void StepLanguage();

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
