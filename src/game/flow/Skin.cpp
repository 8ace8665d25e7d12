/*
 * Subscribes to SkinManager::OnChange in Awake, applies the skin once in Start and again at each
 * raise. Both paths meet in OnChange, which branches on uiType and asks the manager for the
 * selected skin afresh, so no skin is cached here.
 */
#include "game/flow/Skin.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/SkinManager.h"

namespace df::game {
namespace {
const SkinData* Selected() {
  SkinManager* manager = SkinManager::Instance();
  return manager ? manager->SelectedSkin() : nullptr;
}
}  // namespace

void Skin::Awake() { SkinManager::OnChange.Add<&Skin::OnChange>(this); }

void Skin::Start() { OnChange(); }

// Pairs with Awake: the event was given this pointer and must not call it after destruction.
void Skin::OnDestroy() { SkinManager::OnChange.Remove<&Skin::OnChange>(this); }

void Skin::OnChange() {
  if (uiType == UIType::Text) {
    ChangeTextColor();
  } else {
    ChangeSprite();
  }
}

void Skin::ChangeSprite() {
  const SkinData* skin = Selected();
  Image* image = GetComponent<Image>();
  if (!skin || !image) return;
  image->sprite = spriteType == SpriteType::Coin ? skin->coin : skin->playButton;
  // Follows the assignment because the size comes from the new sprite.
  image->SetNativeSize();
}

void Skin::ChangeTextColor() {
  const SkinData* skin = Selected();
  Text* text = GetComponent<Text>();
  if (!skin || !text) return;
  if (colorType == ColorType::PlayButton) text->color = skin->playButtonColor;
}

}  // namespace df::game
