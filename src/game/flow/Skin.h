#pragma once
// Puts the selected UI skin on one UI element: an image gets the skin's play-button or coin
// sprite and is resized to the sprite's native size; a text gets the play button's text
// colour. Applied at start and whenever SkinManager::OnChange is raised, for as long as the
// component exists (an element on a hidden panel stays up to date).
//
// With no SkinManager, no selected skin, or no Image/Text on the object, nothing changes.

#include "engine/core/Component.h"

namespace df::game {

class Skin : public Component {
 public:
  enum class UIType { Sprite = 0, Text = 1 };
  enum class SpriteType { PlayButton = 0, Coin = 1 };
  enum class ColorType { PlayButton = 0 };

  UIType uiType = UIType::Sprite;
  SpriteType spriteType = SpriteType::PlayButton;
  ColorType colorType = ColorType::PlayButton;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Applies the selected skin to the element.
  void OnChange();

 private:
  void ChangeSprite();
  void ChangeTextColor();
};

}  // namespace df::game

#include "engine/scene/Registry.h"

namespace df {
template <>
inline const EnumNames EnumNamesOf<game::Skin::UIType> = {{"Sprite", 0}, {"Text", 1}};
template <>
inline const EnumNames EnumNamesOf<game::Skin::SpriteType> = {{"PlayButton", 0}, {"Coin", 1}};
template <>
inline const EnumNames EnumNamesOf<game::Skin::ColorType> = {{"PlayButton", 0}};
}  // namespace df
