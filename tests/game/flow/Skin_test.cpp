// UI skins: the selection reaches every live element before ChangeSkin returns, elements that
// start later pick up the stored selection, a reload starts again from skin 0 without stale
// subscribers, bad selections change nothing, and skin files load or fail by name.

#include "game/flow/Skin.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/engine/scene/AssetFolderKit.h"
#include "engine/scene/Assets.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneFile.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/SkinManager.h"
#include "game/flow/StartupRegistration.h"
#include "tests/EngineHost.h"

namespace df::game::test {
namespace {

constexpr float kFrame = 1.0f / 60;
const Vec4 kRed{1, 0, 0, 1};
const Vec4 kBlue{0, 0, 1, 1};

std::shared_ptr<const SkinData> MakeSkin(const char* name, const char* play, const char* coin,
                                         Vec4 color) {
  auto skin = std::make_shared<SkinData>();
  skin->skinName = name;
  skin->playButton = Texture::Generated(play);
  skin->coin = Texture::Generated(coin);
  skin->playButtonColor = color;
  return skin;
}

class SkinTest : public ::testing::Test, protected df::test::WorldHost {
 protected:
  SkinTest() {
    Log::SetStderrLevel(LogLevel::Silent);
    // gen:white is 4 pixels square, gen:circle 64: a resize to the native size shows.
    skins = {MakeSkin("Zero", "gen:white", "gen:circle", kRed),
             MakeSkin("One", "gen:circle", "gen:white", kBlue)};
  }

  // One scene load: the manager and three elements (play image, coin image, play text); the
  // elements under `panel`, which starts inactive when `hiddenPanel`.
  void Load(bool hiddenPanel = false) {
    World::ActivationBatch batch(world);
    manager = world.CreateObject("SkinManager")->AddComponent<SkinManager>();
    manager->skins = skins;
    panel = world.CreateObject("Panel");
    panel->SetActive(!hiddenPanel);
    play = Element("Play", Skin::UIType::Sprite, Skin::SpriteType::PlayButton);
    coin = Element("Coin", Skin::UIType::Sprite, Skin::SpriteType::Coin);
    GameObject* label = world.CreateObject("Label", &panel->transform());
    label->AddComponent<RectTransform>();
    text = label->AddComponent<Text>();
    label->AddComponent<Skin>()->uiType = Skin::UIType::Text;
    batch.Close();
  }
  Image* Element(const char* name, Skin::UIType ui, Skin::SpriteType sprite) {
    GameObject* o = world.CreateObject(name, &panel->transform());
    auto* rect = o->AddComponent<RectTransform>();
    rect->sizeDelta = {300, 90};
    Image* image = o->AddComponent<Image>();
    Skin* skin = o->AddComponent<Skin>();
    skin->uiType = ui;
    skin->spriteType = sprite;
    return image;
  }
  static float Width(Image* image) { return image->GetComponent<RectTransform>()->sizeDelta.x; }

  // Whether the elements show skin `index` (sprites, native sizes and text colour).
  void ExpectShows(int index) {
    const SkinData& s = *skins[static_cast<std::size_t>(index)];
    EXPECT_EQ(play->sprite, s.playButton);
    EXPECT_EQ(coin->sprite, s.coin);
    EXPECT_EQ(Width(play), static_cast<float>(s.playButton->width()));
    EXPECT_EQ(Width(coin), static_cast<float>(s.coin->width()));
    EXPECT_EQ(text->color, s.playButtonColor);
  }

  std::vector<std::shared_ptr<const SkinData>> skins;
  SkinManager* manager = nullptr;
  GameObject* panel = nullptr;
  Image* play = nullptr;
  Image* coin = nullptr;
  Text* text = nullptr;
};

TEST_F(SkinTest, CreationSelectsSkinZeroAndAChangeReachesEveryElementAtOnce) {
  Prefs::SetInt("SkinIndex", 1);  // an earlier run's choice does not survive the load
  Load();
  engine.RunFrame(kFrame);
  EXPECT_EQ(Prefs::GetInt("SkinIndex", -1), 0);
  ExpectShows(0);

  manager->ChangeSkin(1);  // no frame in between
  EXPECT_EQ(Prefs::GetInt("SkinIndex", -1), 1);
  ExpectShows(1);
  manager->ChangeSkin(0);
  ExpectShows(0);  // resized back each time
}

TEST_F(SkinTest, ElementsOnAPanelShownLaterApplyTheStoredSelectionAtTheirStart) {
  Load(/*hiddenPanel=*/true);
  engine.RunFrame(kFrame);
  manager->ChangeSkin(1);
  EXPECT_EQ(play->sprite, nullptr);  // not started yet
  panel->SetActive(true);
  engine.RunFrame(kFrame);
  ExpectShows(1);
}

TEST_F(SkinTest, AReloadStartsFromSkinZeroAndDropsTheOldElements) {
  const std::size_t before = SkinManager::OnChange.size();
  Load();
  engine.RunFrame(kFrame);
  manager->ChangeSkin(1);
  world.Clear();  // the scene goes; the event's list outlives it
  EXPECT_EQ(SkinManager::OnChange.size(), before);
  EXPECT_EQ(SkinManager::Instance(), nullptr);

  Load();
  engine.RunFrame(kFrame);
  ExpectShows(0);
  manager->ChangeSkin(1);
  ExpectShows(1);
  EXPECT_EQ(SkinManager::OnChange.size(), before + 3);
}

TEST_F(SkinTest, ASelectionOutsideTheListChangesNothing) {
  Load();
  engine.RunFrame(kFrame);
  manager->ChangeSkin(1);
  const int errors = Log::ErrorCount();
  for (int bad : {2, -1}) manager->ChangeSkin(bad);
  EXPECT_EQ(Log::ErrorCount(), errors + 2);
  EXPECT_EQ(Prefs::GetInt("SkinIndex", -1), 1);
  ExpectShows(1);

  Prefs::SetInt("SkinIndex", 7);  // stored by something else: no skin, elements left alone
  EXPECT_EQ(manager->SelectedSkin(), nullptr);
  SkinManager::OnChange.Raise();
  ExpectShows(1);
}

TEST_F(SkinTest, ASecondManagerRemovesItsOwnObject) {
  Load();
  GameObject* second = world.CreateObject("SecondSkinManager");
  second->AddComponent<SkinManager>()->skins = skins;
  engine.RunFrame(kFrame);
  EXPECT_EQ(SkinManager::Instance(), manager);
  EXPECT_EQ(world.Find("SecondSkinManager"), nullptr);
}

// Skin files, read through a scene that lists them.
class SkinFileTest : public ::testing::Test {
 protected:
  SkinFileTest() {
    Log::SetStderrLevel(LogLevel::Silent);
    RegisterStartupComponents();
    oldRoot = Assets::Root();
    std::filesystem::create_directories(root / "skins");
    Assets::SetRoot(root);
  }
  ~SkinFileTest() override {
    Assets::SetRoot(oldRoot);
    std::filesystem::remove_all(root);
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(root / "skins" / name) << text;
  }
  static std::string Scene(const std::string& skinFile) {
    return R"({"objects": [{"name": "Skins", "components": [{"class": "SkinManager", "fields": )"
           R"({"skins": [")" + skinFile + R"("]}}]}]})";
  }

  const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                     ("df-skins-" + std::to_string(::getpid()));
  std::filesystem::path oldRoot;
};

TEST_F(SkinFileTest, AGoodFileGivesItsSpritesAndColour) {
  Write("good.json", R"({"skinName": "Good", "playButton": "gen:circle", "coin": "gen:white",
                         "playButtonColor": [0.5, 0.25, 1, 1]})");
  World world;
  const auto scene = ParseSceneFile(Scene("skins/good.json"), "scenes/game.json");
  BuildScene(*scene, world);
  const SkinManager* m = world.FindObjectOfType<SkinManager>();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->skins.size(), 1u);
  EXPECT_EQ(m->skins[0]->skinName, "Good");
  EXPECT_EQ(m->skins[0]->playButton, Texture::Generated("gen:circle"));
  EXPECT_EQ(m->skins[0]->replayButton, nullptr);
  EXPECT_EQ(m->skins[0]->playButtonColor, (Vec4{0.5f, 0.25f, 1, 1}));
  world.Clear();
}

// A skin whose picture file is missing still loads: that sprite is the magenta stand-in, and
// one error names the file.
TEST_F(SkinFileTest, AMissingSpriteFileShowsMagenta) {
  Write("gap.json", R"({"skinName": "Gap", "coin": "skins/missing.png"})");
  Log::SetStderrLevel(LogLevel::Silent);
  const int errors = Log::ErrorCount();
  World world;
  BuildScene(*ParseSceneFile(Scene("skins/gap.json"), "scenes/game.json"), world);
  Log::SetStderrLevel(LogLevel::Info);
  EXPECT_EQ(Log::ErrorCount(), errors + 1);
  const SkinManager* m = world.FindObjectOfType<SkinManager>();
  ASSERT_TRUE(m && m->skins.size() == 1u);
  EXPECT_EQ(m->skins[0]->coin, Texture::Missing());
  world.Clear();
}

struct BadSkin {
  const char* text;
  const char* mentions;
  const char* name;
};
class BadSkinFile : public SkinFileTest, public ::testing::WithParamInterface<BadSkin> {};

TEST_P(BadSkinFile, IsALoadErrorNamingTheSceneTheSkinFileAndTheKey) {
  Write("bad.json", GetParam().text);
  try {
    (void)ParseSceneFile(Scene("skins/bad.json"), "scenes/game.json");
    FAIL() << "no error";
  } catch (const LoadError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("scenes/game.json"), std::string::npos) << what;
    EXPECT_NE(what.find("SkinManager field skins"), std::string::npos) << what;
    EXPECT_NE(what.find("skins/bad.json"), std::string::npos) << what;
    EXPECT_NE(what.find(GetParam().mentions), std::string::npos) << what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSkinFile,
    ::testing::Values(BadSkin{R"({"coin": 5})", "key coin", "WrongType"},
                      BadSkin{R"({"coins": null})", "key coins", "UnknownKey"},
                      BadSkin{R"({"coin": "gen:nothing"})", "gen:nothing", "UnknownGeneratedSprite"},
                      BadSkin{R"({"coin": )", "malformed JSON", "Malformed"},
                      BadSkin{R"([1, 2])", "expected an object", "NotAnObject"}),
    [](const auto& info) { return std::string(info.param.name); });

// The skin file a scene lists and the sprites a skin names are asset names: one outside the
// asset folder is a load error naming the scene and the field, and is not read.
TEST_F(SkinFileTest, ASkinOrSpriteOutsideTheAssetFolderIsALoadError) {
  df::test::AssetFolder folder;
  for (const df::test::RefusedName& r : folder.RefusedNames()) {
    SCOPED_TRACE(r.label);
    const std::string name = nlohmann::json(r.name).dump();
    folder.Write("skins/s.json", R"({"skinName": "S", "coin": )" + name + "}");
    const std::string listsOutside = R"({"objects": [{"name": "Skins", "components": [{"class": )"
                                     R"("SkinManager", "fields": {"skins": [)" + name + "]}}]}]}";
    for (const std::string& scene : {Scene("skins/s.json"), listsOutside}) {
      try {
        (void)ParseSceneFile(scene, "scenes/game.json");
        ADD_FAILURE() << "loaded";
      } catch (const LoadError& e) {
        EXPECT_EQ(e.file, "scenes/game.json");
        EXPECT_EQ(e.field.rfind("component SkinManager field skins", 0), 0u) << e.what();
        EXPECT_NE(e.message.find(r.words), std::string::npos) << e.what();
        EXPECT_EQ(e.message.find(df::test::kSecret), std::string::npos) << e.what();
      }
    }
  }
}

}  // namespace
}  // namespace df::game::test
