/*
 * Keeps the selected skin as an index in Prefs and raises OnChange after an accepted change, so
 * listeners read the new skin back through SelectedSkin.
 */
#include "game/flow/SkinManager.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/Prefs.h"

namespace df::game {

void SkinManager::Awake() {
  if (SkinManager* live = Instance(); live && live != this) {
    gameObject().SetActive(false);
    Destroy(&gameObject());
    return;
  }
  // Set before ChangeSkin, so a listener of OnChange already finds this manager through
  // Instance().
  instance = this;
  ChangeSkin(0);
}

void SkinManager::OnDestroy() {
  // A duplicate removed by Awake must not clear the live manager's reference.
  if (instance.Get() == this) instance.Reset();
}

const SkinData* SkinManager::SelectedSkin() const {
  const int index = Prefs::GetInt(kSkinIndexKey, 0);
  if (index < 0 || static_cast<std::size_t>(index) >= skins.size()) return nullptr;
  return skins[static_cast<std::size_t>(index)].get();
}

void SkinManager::ChangeSkin(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= skins.size()) {
    Log::Error("SkinManager: no skin " + std::to_string(index) + " (the list holds " +
               std::to_string(skins.size()) + "); the selection stays");
    return;
  }
  // Stored before the raise, because SelectedSkin reads Prefs.
  Prefs::SetInt(kSkinIndexKey, index);
  OnChange.Raise();
}

}  // namespace df::game
