// The settings panel of the real game scene, worked with the pointer: the volume sliders, the
// colour-blind, text-size and language rows, each stored and shown back.
#include <gtest/gtest.h>

#include "app/Session.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Localization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "game/flow/GameManager.h"
#include "game/flow/PauseControl.h"
#include "game/flow/Settings.h"
#include "game/ui/SettingsPanel.h"

namespace df::game {
namespace {

class SettingsRun : public ::testing::Test {
 protected:
  SettingsRun() {
    static const bool registered = [] {
      app::RegisterComponents();
      return true;
    }();
    (void)registered;
    Log::SetStderrLevel(LogLevel::Silent);
    Assets::SetRoot(DF_ASSETS_DIR);
    Random::Seed(1);
    Time::Reset();
    Input::Reset();
    Input::SetScreenSize(540, 960);
    Application::Reset();
    Prefs::Use(nullptr);
    Prefs::DeleteAll();
    physics.Attach(engine);
    SceneManager::Install(engine);
    SceneManager::SetBackgroundLoads(false);
    SceneManager::LoadScene("game");
    SceneManager::ApplyPending();
    Frames(2);
    GameManager::Instance()->GetComponent<PauseControl>()->OpenSettings();
    Frames(1);
  }
  ~SettingsRun() override {
    world.Clear();
    SceneManager::Reset();
    Input::Reset();
    Application::Reset();
    Prefs::DeleteAll();
    Localization::Reset();
    Text::SetScale(1.0f);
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
  void Tap(Vec2 at) {
    Input::Push({PointerEvent::Kind::Down, at});
    Frames(1);
    Input::Push({PointerEvent::Kind::Up, at});
    Frames(1);
  }
  std::string Shown(const char* row) {
    GameObject* go = GameObject::Find(row);
    Transform* label = go ? go->transform().Find("Face/Label") : nullptr;
    const Text* text = label ? label->gameObject().GetComponent<Text>() : nullptr;
    return text ? std::string(Localization::Translate(text->text)) : "";
  }

  World world;
  Engine engine{world};
  PhysicsWorld physics;
};

TEST_F(SettingsRun, SlidersAndRowsStoreWhatTheyShow) {
  EXPECT_EQ(Shown("SoundRow"), "Sound effects: 100 %");
  const UiRect sound = Face("SoundRow");
  // A press 30 % across, dragged to 60 %, released.
  Input::Push({PointerEvent::Kind::Down, {sound.x + 0.3f * sound.width, sound.center().y}});
  Frames(1);
  EXPECT_EQ(Prefs::GetInt(Settings::kSoundVolumeKey, -1), 30);
  Input::Push({PointerEvent::Kind::Move, {sound.x + 0.6f * sound.width, sound.center().y}});
  Frames(1);
  Input::Push({PointerEvent::Kind::Up, {sound.x + 0.6f * sound.width, sound.center().y}});
  Frames(1);
  EXPECT_EQ(Prefs::GetInt(Settings::kSoundVolumeKey, -1), 60);
  EXPECT_EQ(Shown("SoundRow"), "Sound effects: 60 %");
  const UiRect music = Face("MusicRow");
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
  EXPECT_EQ(Shown("SoundRow"), "Efectos: 60 %");
  EXPECT_EQ(Shown("PaletteRow"), "Colores para daltónicos: Sí");
  Tap(Face("LanguageRow").center());
  EXPECT_EQ(Shown("LanguageRow"), "Language: English") << "round the list and back";
}

}  // namespace
}  // namespace df::game
