// The settings panel of the real game scene, worked with the pointer: the volume sliders, the
// colour-blind, text-size and language rows, each stored and shown back.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Localization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "game/flow/GameManager.h"
#include "game/flow/PauseControl.h"
#include "game/flow/Settings.h"
#include "game/ui/SettingsPanel.h"
#include "tests/app/GameSceneFixture.h"

namespace df::game {
namespace {

// Drags and taps the settings rows of the loaded game scene and checks what comes of it: the value
// in Prefs, the words on the row and, for text size and language, the live Text and Localization
// state. The constructor loads the game and opens the panel, Face turns a row's name into a screen
// rectangle, and the pointer events are aimed inside it. A frame runs after each pushed event,
// before the test looks at its effect.
class SettingsRun : public app::test::GameSceneFixture {
 protected:
  SettingsRun() : GameSceneFixture({.resetText = true, .loadGame = true}) {
    Frames(2);
    GameManager::Instance()->GetComponent<PauseControl>()->OpenSettings();
    Frames(1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(1.0f / 60);
  }
  // The laid-out rectangle of the row's pressable face.
  UiRect Face(const char* row) {
    UiLayout::Update(world);
    GameObject* go = GameObject::Find(row);
    EXPECT_NE(go, nullptr) << row;
    return go ? go->transform().Find("Face")->gameObject().GetComponent<RectTransform>()->ScreenRect() : UiRect{};
  }
  // Press and release go in separate frames, so the row sees the pointer held down for a frame
  // before it is let go.
  void Tap(Vec2 at) {
    Input::Push({PointerEvent::Kind::Down, at});
    Frames(1);
    Input::Push({PointerEvent::Kind::Up, at});
    Frames(1);
  }
  // Translates the label's text into the current language, so a row reads differently after a
  // language change. A missing row, label or Text gives an empty string, which fails the
  // comparison instead of crashing.
  std::string Shown(const char* row) {
    GameObject* go = GameObject::Find(row);
    Transform* label = go ? go->transform().Find("Face/Label") : nullptr;
    const Text* text = label ? label->gameObject().GetComponent<Text>() : nullptr;
    return text ? std::string(Localization::Translate(text->text)) : "";
  }
};

TEST_F(SettingsRun, SlidersAndRowsStoreWhatTheyShow) {
  EXPECT_EQ(Shown("SoundRow"), "Sound effects: 100 %");
  const UiRect sound = Face("SoundRow");
  // A press 30 % across, dragged to 60 %, released.
  Input::Push({PointerEvent::Kind::Down, {sound.x + 0.3f * sound.width, sound.center().y}});
  Frames(1);
  // Stored while the pointer is still down. The default of -1 tells a key that was never written
  // from a stored 0.
  EXPECT_EQ(Prefs::GetInt(Settings::kSoundVolumeKey, -1), 30);
  Input::Push({PointerEvent::Kind::Move, {sound.x + 0.6f * sound.width, sound.center().y}});
  Frames(1);
  Input::Push({PointerEvent::Kind::Up, {sound.x + 0.6f * sound.width, sound.center().y}});
  Frames(1);
  EXPECT_EQ(Prefs::GetInt(Settings::kSoundVolumeKey, -1), 60);
  EXPECT_EQ(Shown("SoundRow"), "Sound effects: 60 %");
  const UiRect music = Face("MusicRow");
  // One pixel in from the left edge comes out as 0, which the row words as Off.
  Tap({music.x + 1, music.center().y});
  EXPECT_EQ(Prefs::GetInt(Settings::kMusicVolumeKey, -1), 0);
  EXPECT_EQ(Shown("MusicRow"), "Music: Off");

  Tap(Face("PaletteRow").center());
  EXPECT_EQ(Prefs::GetInt(Settings::kColourBlindKey, -1), 1);
  Tap(Face("TextSizeRow").center());
  EXPECT_EQ(Prefs::GetInt(Settings::kTextSizeKey, -1), 125);
  EXPECT_FLOAT_EQ(Text::scale(), 1.25f);
  Tap(Face("LanguageRow").center());
  EXPECT_EQ(Prefs::GetInt(Settings::kLanguageKey, -1), 1);
  EXPECT_EQ(Localization::code(), "es");
  EXPECT_EQ(Shown("LanguageRow"), "Idioma: Español");
  // Rows that were not tapped change language too, and keep their values.
  EXPECT_EQ(Shown("SoundRow"), "Efectos: 60 %");
  EXPECT_EQ(Shown("PaletteRow"), "Colores para daltónicos: Sí");
  Tap(Face("LanguageRow").center());
  EXPECT_EQ(Shown("LanguageRow"), "Language: English") << "round the list and back";
}

}  // namespace
}  // namespace df::game
