/*
 * Reads each setting from Prefs with a default and writes it back there, keeping no state of its
 * own. The four on/off setters go through SetFlag, which then pushes all four to the audio and
 * haptics services; controls and skins are only stored. Buying a skin also spends coins and raises
 * the coin text event.
 */
#include "game/flow/Settings.h"

#include "engine/audio/Audio.h"
#include "engine/core/Trace.h"
#include "engine/services/Haptics.h"
#include "engine/store/Prefs.h"
#include "game/flow/CoinManager.h"

namespace df::game {
namespace {

constexpr const char* kCoinKey = "Coin";
// Keeps the shifts below the sign bit of a 32-bit int, so the highest usable index is 30.
constexpr int kMostSkins = 31;  // bits of the owned mask

bool Flag(const char* key, bool byDefault) { return Prefs::GetInt(key, byDefault ? 1 : 0) != 0; }

void SetFlag(const char* key, bool on) {
  Prefs::SetInt(key, on ? 1 : 0);
  Settings::Apply();
}

}  // namespace

bool Settings::sound() { return Flag(kSoundKey, true); }
bool Settings::music() { return Flag(kMusicKey, true); }
bool Settings::vibration() { return Flag(kVibrationKey, true); }
bool Settings::reduceFlashing() { return Flag(kReduceFlashingKey, false); }

Settings::Controls Settings::controls() {
  // Any stored number but 1 reads as FollowFinger, so a stray value never becomes an invalid
  // enumerator.
  return Prefs::GetInt(kControlsKey, 0) == 1 ? Controls::Joystick : Controls::FollowFinger;
}

int Settings::skinChoice() {
  const int choice = Prefs::GetInt(kSkinChoiceKey, 0);
  // A stored choice that is not owned reads as 0, but the key itself is left as it was.
  return SkinOwned(choice) ? choice : 0;
}

bool Settings::SkinOwned(int index) {
  if (index == 0) return true;
  if (index < 0 || index >= kMostSkins) return false;
  // The shift binds before the &: with mask 6 (binary 110), index 2 gives 6 >> 2 & 1 = 1, owned,
  // and index 3 gives 0.
  return (Prefs::GetInt(kSkinsOwnedKey, 0) >> index & 1) != 0;
}

void Settings::SetSound(bool on) { SetFlag(kSoundKey, on); }
void Settings::SetMusic(bool on) { SetFlag(kMusicKey, on); }
void Settings::SetVibration(bool on) { SetFlag(kVibrationKey, on); }
void Settings::SetReduceFlashing(bool on) { SetFlag(kReduceFlashingKey, on); }
void Settings::SetControls(Controls controls) { Prefs::SetInt(kControlsKey, static_cast<std::int32_t>(controls)); }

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
  // Adds one bit and keeps the earlier skins: mask 2 with index 3 becomes 2 | 8 = 10.
  Prefs::SetInt(kSkinsOwnedKey, Prefs::GetInt(kSkinsOwnedKey, 0) | 1 << index);
  Prefs::SetInt(kSkinChoiceKey, index);
  Trace::Emit("coin", {{"balance", balance - price}});
  // Raised after the writes, so a listener that reads the stored balance gets the reduced one.
  CoinManager::UpdateCoinText.Raise();
  return true;
}

void Settings::Apply() {
  Audio::SetEffectsOn(sound());
  Audio::SetMusicOn(music());
  Haptics::SetEnabled(vibration());
  Haptics::SetSoftCue(reduceFlashing());
}

}  // namespace df::game
