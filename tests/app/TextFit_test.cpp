// Every text of the game's panels, in every language and at every text size, on the smallest
// phone screen (360 × 640 CSS pixels): each stays inside its box and none is smaller than
// 12 CSS pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Localization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "game/flow/GameManager.h"
#include "game/flow/PauseControl.h"
#include "game/flow/Settings.h"
#include "game/ui/LevelsPanel.h"
#include "tests/app/GameSceneFixture.h"

namespace df::game {
namespace {

constexpr int kPhoneWidth = 360, kPhoneHeight = 640;
constexpr float kSmallestPx = 12.0f;

bool IsWidget(const Component& c) {
  return dynamic_cast<const RectTransform*>(&c) || dynamic_cast<const Text*>(&c) || dynamic_cast<const Image*>(&c) ||
         dynamic_cast<const Button*>(&c) || dynamic_cast<const Canvas*>(&c) || dynamic_cast<const FadeGroup*>(&c) ||
         dynamic_cast<const Slider*>(&c);
}

std::string PathOf(const GameObject& go) {
  std::string path = go.name;
  for (const Transform* t = go.transform().parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
  return path;
}

struct Look {
  std::string language;
  int textSize;
};

// The game set up on the smallest phone's screen; the test writes its look into the store, then
// loads the game scene.
class TextFit : public app::test::GameSceneFixture, public ::testing::WithParamInterface<Look> {
 protected:
  TextFit()
      : GameSceneFixture({.screenWidth = kPhoneWidth, .screenHeight = kPhoneHeight,
                          .resetText = true}) {}
};

TEST_P(TextFit, EveryTextStaysInItsBoxAndIsReadableOnTheSmallestPhone) {
  const auto& codes = Localization::Languages();
  const auto at = std::find(codes.begin(), codes.end(), GetParam().language);
  ASSERT_NE(at, codes.end());
  Prefs::SetInt(Settings::kLanguageKey, static_cast<int>(at - codes.begin()));
  Prefs::SetInt(Settings::kTextSizeKey, GetParam().textSize);
  Prefs::SetInt("Level", 15);  // every level tile shown
  Prefs::SetInt("BestParts1", 4);
  Prefs::SetInt("BestCoins1", 1234);

  LoadGame();
  engine.RunFrame(1.0f / 60);
  ASSERT_EQ(Localization::code(), GetParam().language);

  // The panels that fill their texts when shown, shown as a player opens them.
  GameManager* gm = GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  gm->GetComponent<PauseControl>()->OpenSettings();
  for (const auto& go : world.objects()) {
    if (auto* levels = go->GetComponent<LevelsPanel>()) levels->Open();
  }
  // Then every other piece of UI at once, with the behaviours that would react switched off.
  for (const auto& go : world.objects()) {
    if (!go->GetComponent<RectTransform>()) continue;
    for (const auto& c : go->components()) {
      if (!IsWidget(*c) && !dynamic_cast<const LevelsPanel*>(c.get())) c->SetEnabled(false);
    }
    if (!go->activeSelf()) go->SetActive(true);
  }
  UiLayout::Update(world);

  int checked = 0;
  for (const auto& go : world.objects()) {
    Text* text = go->GetComponent<Text>();
    const auto* rt = go->GetComponent<RectTransform>();
    if (!text || !rt || text->text.empty() || !rt->canvas()) continue;
    const UiRect box = rt->ScreenRect();
    if (box.width <= 0 || box.height <= 0) continue;
    const TextLayout& layout = text->Layout();
    if (layout.quads.empty()) continue;
    ++checked;
    const std::string what = PathOf(*go) + " \"" + std::string(Localization::Translate(text->text)) + "\"";
    // The ink: the glyphs' own rectangles.
    UiRect ink = layout.quads.front().rect;
    for (const GlyphQuad& q : layout.quads) {
      const float x0 = std::min(ink.x, q.rect.x), y0 = std::min(ink.y, q.rect.y);
      ink = {x0, y0, std::max(ink.xMax(), q.rect.xMax()) - x0, std::max(ink.yMax(), q.rect.yMax()) - y0};
    }
    constexpr float kSlack = 1.0f;
    EXPECT_GE(ink.x, box.x - kSlack) << what;
    EXPECT_LE(ink.xMax(), box.xMax() + kSlack) << what;
    EXPECT_GE(ink.y, box.y - kSlack) << what;
    EXPECT_LE(ink.yMax(), box.yMax() + kSlack) << what;
    EXPECT_GE(text->shownPixelSize(), kSmallestPx) << what;
  }
  EXPECT_GT(checked, 60);
}

// Every text written in the scenes and templates that has a letter in it, and every skin's
// name, is in the tables, so every language has it (the tables' own test checks that each has
// every key).
TEST(Texts, EveryWordInTheScenesIsInTheTables) {
  const std::filesystem::path assets(DF_ASSETS_DIR);
  std::ifstream table(assets / "lang" / "en.json");
  const nlohmann::json english = nlohmann::json::parse(table)["strings"];
  std::vector<std::string> missing;
  std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& j, const std::string& file) {
    if (j.is_object()) {
      if (j.value("class", "") == "Text" && j.contains("fields") && j["fields"].contains("text")) {
        const std::string text = j["fields"]["text"];
        const bool words = std::any_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
        if (words && !english.contains(text)) missing.push_back(file + ": \"" + text + "\"");
      }
      if (j.contains("skinName") && j["skinName"].is_string() && !english.contains(j["skinName"].get<std::string>())) {
        missing.push_back(file + ": skin \"" + j["skinName"].get<std::string>() + "\"");
      }
      for (const auto& [key, value] : j.items()) walk(value, file);
    } else if (j.is_array()) {
      for (const auto& value : j) walk(value, file);
    }
  };
  for (const char* folder : {"scenes", "templates", "skins"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(assets / folder)) {
      if (entry.path().extension() != ".json") continue;
      std::ifstream in(entry.path());
      walk(nlohmann::json::parse(in), std::filesystem::relative(entry.path(), assets).string());
    }
  }
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

std::vector<Look> Looks() {
  std::vector<Look> out;
  for (const char* language : {"en", "es"}) {
    for (int size : {100, 125, 150}) out.push_back({language, size});
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Panels, TextFit, ::testing::ValuesIn(Looks()),
                         [](const ::testing::TestParamInfo<Look>& info) {
                           return info.param.language + "_" + std::to_string(info.param.textSize);
                         });

}  // namespace
}  // namespace df::game
