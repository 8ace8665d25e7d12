/*
 * Keeps the player's settings as integers in the store and pushes them to the audio, haptics, text
 * and localization services. Getters read the store on every call and turn missing or out-of-range
 * values into usable ones, so callers need no checks. The one piece of state held here is the
 * system language code, which language() falls back on. Setters whose value a service holds write
 * their key and then run Apply, which reads everything again. SetControls and the skin functions
 * write without it, because Apply pushes neither.
 */
#include "game/flow/Settings.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/core/Trace.h"
#include "engine/services/Haptics.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Localization.h"
#include "engine/ui/Text.h"
#include "game/flow/CoinManager.h"

namespace df::game {
namespace {

constexpr const char* kCoinKey = "Coin";
// The limit of 31 keeps 1 << index within a positive 32-bit int: the highest index is 30.
constexpr int kMostSkins = 31;  // bits of the owned mask

std::string& SystemLanguage() {
  static std::string code;
  return code;
}

bool Flag(const char* key, bool byDefault) { return Prefs::GetInt(key, byDefault ? 1 : 0) != 0; }

void SetFlag(const char* key, bool on) {
  Prefs::SetInt(key, on ? 1 : 0);
  Settings::Apply();
}

// HasKey separates a stored 0, which is a real volume, from no volume at all. A stored 130 reads
// as 100; with no volume stored, an old switch of 0 gives 0, and with neither key the result is
// 100.
int Volume(const char* key, const char* oldSwitch) {
  if (Prefs::HasKey(key)) return std::clamp(Prefs::GetInt(key, 100), 0, 100);
  return Flag(oldSwitch, true) ? 100 : 0;
}

// Once this has written the volume key, Volume no longer looks at the old switch.
void SetVolume(const char* key, int percent) {
  Prefs::SetInt(key, std::clamp(percent, 0, 100));
  Settings::Apply();
}

}  // namespace

int Settings::soundVolume() { return Volume(kSoundVolumeKey, kSoundKey); }
int Settings::musicVolume() { return Volume(kMusicVolumeKey, kMusicKey); }
bool Settings::sound() { return soundVolume() > 0; }
bool Settings::music() { return musicVolume() > 0; }
bool Settings::vibration() { return Flag(kVibrationKey, true); }
bool Settings::reduceFlashing() { return Flag(kReduceFlashingKey, false); }

Settings::Controls Settings::controls() {
  return Prefs::GetInt(kControlsKey, 0) == 1 ? Controls::Joystick : Controls::FollowFinger;
}

bool Settings::colourBlind() { return Flag(kColourBlindKey, false); }

int Settings::textSize() {
  const int size = Prefs::GetInt(kTextSizeKey, 100);
  return size == 125 || size == 150 ? size : 100;
}

// The choice is stored as a position, so reordering the list changes what a stored choice means.
// -1 or a position past the end falls through to the system language.
std::string Settings::language() {
  const std::vector<std::string>& codes = Localization::Languages();
  const int chosen = Prefs::GetInt(kLanguageKey, -1);
  if (chosen >= 0 && chosen < static_cast<int>(codes.size())) return codes[static_cast<std::size_t>(chosen)];
  return Localization::Known(SystemLanguage()) ? SystemLanguage() : std::string(Localization::kSourceLanguage);
}

void Settings::SetSystemLanguage(std::string code) { SystemLanguage() = std::move(code); }

// Ownership is checked again on reading, so a stored choice whose owned bit is missing reads as
// skin 0.
int Settings::skinChoice() {
  const int choice = Prefs::GetInt(kSkinChoiceKey, 0);
  return SkinOwned(choice) ? choice : 0;
}

bool Settings::SkinOwned(int index) {
  if (index == 0) return true;
  if (index < 0 || index >= kMostSkins) return false;
  // The shift binds tighter than the &. With a mask of 5 (binary 101), skin 2 gives 1 and is
  // owned, while skin 1 gives 2 & 1 = 0. The range check above must come first, since shifting by
  // a negative count is undefined.
  return (Prefs::GetInt(kSkinsOwnedKey, 0) >> index & 1) != 0;
}

void Settings::SetSoundVolume(int percent) { SetVolume(kSoundVolumeKey, percent); }
void Settings::SetMusicVolume(int percent) { SetVolume(kMusicVolumeKey, percent); }
void Settings::SetSound(bool on) { SetSoundVolume(on ? 100 : 0); }
void Settings::SetMusic(bool on) { SetMusicVolume(on ? 100 : 0); }
void Settings::SetVibration(bool on) { SetFlag(kVibrationKey, on); }
void Settings::SetReduceFlashing(bool on) { SetFlag(kReduceFlashingKey, on); }
void Settings::SetControls(Controls controls) { Prefs::SetInt(kControlsKey, static_cast<std::int32_t>(controls)); }

void Settings::SetColourBlind(bool on) { SetFlag(kColourBlindKey, on); }

void Settings::StepTextSize() {
  const int size = textSize();
  Prefs::SetInt(kTextSizeKey, size == 100 ? 125 : size == 125 ? 150 : 100);
  Apply();
}

void Settings::StepLanguage() {
  const std::vector<std::string>& codes = Localization::Languages();
  if (codes.empty()) return;
  // Stays 0 when the current language is not in the list, so the step then goes to entry 1. With
  // three languages, 2 wraps to 0.
  int at = 0;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (codes[i] == language()) at = static_cast<int>(i);
  }
  Prefs::SetInt(kLanguageKey, (at + 1) % static_cast<int>(codes.size()));
  Apply();
}

bool Settings::ChooseSkin(int index) {
  if (!SkinOwned(index)) return false;
  Prefs::SetInt(kSkinChoiceKey, index);
  return true;
}

bool Settings::BuySkin(int index, int price) {
  if (index <= 0 || index >= kMostSkins || SkinOwned(index) || price < 0) return false;
  const int balance = Prefs::GetInt(kCoinKey, 0);
  if (balance < price) return false;
  // Three writes of one frame: the store commits them in one transaction.
  Prefs::SetInt(kCoinKey, balance - price);
  // Sets one bit and keeps the others: a mask of 2 becomes 2 | 8 = 10 when skin 3 is bought.
  Prefs::SetInt(kSkinsOwnedKey, Prefs::GetInt(kSkinsOwnedKey, 0) | 1 << index);
  Prefs::SetInt(kSkinChoiceKey, index);
  Trace::Emit("coin", {{"balance", balance - price}});
  // Raised after the writes, so a listener that reads the balance from the store finds the reduced
  // one.
  CoinManager::UpdateCoinText.Raise();
  return true;
}

void Settings::Apply() {
  const int effects = soundVolume();
  const int music = musicVolume();
  Audio::SetEffectsVolume(static_cast<float>(effects) / 100.0f);
  Audio::SetMusicVolume(static_cast<float>(music) / 100.0f);
  Audio::SetEffectsOn(effects > 0);
  Audio::SetMusicOn(music > 0);
  Haptics::SetEnabled(vibration());
  Haptics::SetSoftCue(reduceFlashing());
  Text::SetScale(static_cast<float>(textSize()) / 100.0f);
  const std::string lang = language();
  // Apply runs after many unrelated changes, so the language is switched only when it differs from
  // the current one.
  if (lang != Localization::code()) Localization::Use(lang);
}

}  // namespace df::game
