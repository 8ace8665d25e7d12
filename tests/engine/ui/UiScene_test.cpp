// UI widgets written in scene files: every field by its name, onClick bindings with and
// without an argument, and the load errors of bad fields.
#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/scene/Assets.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/Template.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiHitTest.h"

namespace df::test {
namespace {

// Builds UI objects from JSON text and checks them at work: a scene file, a template card and its
// live copy, a table of faulty components and an image whose sprite file is absent. Text goes
// through the parser into the world that UiTest owns, and a frame lays the canvas out before
// rectangles, draw items and taps are read. The asset root is shared by the whole process, so the
// fixture moves it to the test fixtures and its destructor sets it to "assets" for whatever runs
// next.
class UiSceneTest : public UiTest {
 public:
  UiSceneTest() {
    Assets::SetRoot(std::string(DF_TEST_FIXTURES) + "/ui");
    ClearLoadedFiles();
  }
  ~UiSceneTest() override { Assets::SetRoot("assets"); }
  // The first match wins, and the world already holds the fixture's "Canvas" and "Probe", so a
  // scene object with one of those names may not be the one returned. Null when nothing matches.
  GameObject* Named(const std::string& name) const {
    for (const auto& go : world.objects()) {
      if (go->name == name) return go.get();
    }
    return nullptr;
  }
};

TEST_F(UiSceneTest, SceneFileBuildsAWorkingCanvas) {
  // The scene's objects join the fixture's own canvas, which has nothing to draw, so the four draw
  // items counted below come from the scene alone.
  BuildScene(*LoadSceneFile("scenes/widgets.json"), world);
  GameObject* hub = Named("Hub");
  GameObject* title = Named("Title");
  GameObject* progress = Named("Progress");
  GameObject* play = Named("PlayButton");
  ASSERT_TRUE(hub && title && progress && play);
  auto* hubProbe = hub->GetComponent<ClickProbe>();
  auto* home = Named("HomePanel")->GetComponent<Canvas>();
  EXPECT_EQ(home->sortOrder, 2);

  const Text* titleText = title->GetComponent<Text>();
  EXPECT_EQ(titleText->text, "Level 3");
  EXPECT_EQ(titleText->alignment, TextAlignment::UpperCenter);
  EXPECT_TRUE(titleText->bold);
  EXPECT_EQ(titleText->color, Vec4(1, 0.9f, 0.2f, 1));
  const Image* bar = progress->GetComponent<Image>();
  EXPECT_EQ(bar->fillMethod, FillMethod::Horizontal);
  EXPECT_FLOAT_EQ(bar->fillAmount, 0.4f);
  EXPECT_FALSE(bar->raycastTarget);
  ASSERT_TRUE(bar->sprite);
  EXPECT_EQ(bar->sprite->name(), "gen:white");
  const Button* button = play->GetComponent<Button>();
  ASSERT_EQ(button->onClick.size(), 2u);
  EXPECT_EQ(button->onClick[0].target.Get(), hub);
  EXPECT_EQ(button->onClick[0].argument, 3);
  EXPECT_EQ(button->onClick[1].argument, 0) << "the argument may be left out";

  Frame();
  ExpectRect(title->GetComponent<RectTransform>()->ScreenRect(), {20, 810, 500, 100});
  ExpectRect(play->GetComponent<RectTransform>()->ScreenRect(), {120, 100, 300, 100});

  std::vector<UiDrawItem> items;
  UiDrawList::Collect(world, items);
  ASSERT_EQ(items.size(), 4u);  // title, progress bar, button image, label
  EXPECT_EQ(items[1].kind, UiDrawItem::Kind::Image);
  // Only the filled part is drawn: the whole bar is 400 pixels wide, and a fillAmount of 0.4
  // leaves 0.4 × 400 = 160 of them, starting at the left edge.
  ExpectRect(items[1].fillRect, {70, 470, 160, 20});
  EXPECT_FLOAT_EQ(items[1].cornerRadius, 10);
  EXPECT_FLOAT_EQ(items[1].color.a, 0.5f) << "the canvas's fade group";
  EXPECT_EQ(items[3].text->text, "Play");

  // A tap on the label reaches the button under it.
  EXPECT_EQ(UiHitTest::ButtonAt(world, {270, 150}), button);
  // The point is the button's centre: 120 + 300 / 2 = 270, 100 + 100 / 2 = 150. Press and release
  // each get a frame, and the one click runs both bindings in their listed order.
  Tap({270, 150});
  EXPECT_EQ(hubProbe->calls, (std::vector<int>{3, 0}));
}

// Each copy of a template (or of a live object) gets bindings to its own objects.
TEST_F(UiSceneTest, CopiedButtonsCallTheirOwnCopies) {
  // The reference to id 1 means the card's root. It has to end up as the root of each copy, since
  // a binding that kept the first card would record the second card's clicks there.
  const Template card = ParseTemplateFile(R"({"object": {"id": 1, "name": "Card",
      "components": [{"class": "RectTransform", "fields": {"sizeDelta": [200, 200]}},
                     {"class": "ClickProbe"}],
      "children": [{"name": "Buy", "components": [
        {"class": "RectTransform", "fields": {"sizeDelta": [100, 100]}},
        {"class": "Button", "fields": {"onClick": [{"target": {"ref": 1}, "operation": "Record", "argument": 5}]}}]}]}})",
                                          "templates/card.json");
  // Instantiate is given no world, so the current one is set before the first copy and cleared at
  // the end of the test.
  World::SetCurrent(&world);
  GameObject* first = Instantiate(card, &canvas->transform());
  GameObject* second = Instantiate(*first, &canvas->transform());
  // Moves the copy clear of the first card. The cards are 200 units wide, so they span -100 to 100
  // and 300 to 500 from the centre; the tap at 400 units lands at pixel 270 + 400 × 0.5 = 470, on
  // the second card only.
  second->GetComponent<RectTransform>()->anchoredPosition = {400, 0};
  for (GameObject* copy : {first, second}) {
    const Button* buy = copy->transform().Find("Buy")->gameObject().GetComponent<Button>();
    ASSERT_EQ(buy->onClick.size(), 1u);
    EXPECT_EQ(buy->onClick[0].target.Get(), copy);
  }
  Frame();
  Tap(At({400, 0}));
  EXPECT_TRUE(first->GetComponent<ClickProbe>()->calls.empty());
  EXPECT_EQ(second->GetComponent<ClickProbe>()->calls, std::vector<int>{5});
  World::SetCurrent(nullptr);
}

struct BadField {
  const char* name;
  std::string component;  // {"class": ..., "fields": ...}
  std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the same namespace as BadField.
void PrintTo(const BadField& bad, std::ostream* os) { *os << bad.name; }

// Each component is wrong in one way. References to id 1 reach the Hub of the surrounding scene,
// which has a ClickProbe, so those rows fail on the operation, argument or key and not on the
// target; id 42 belongs to no object. "MiddleCenter" and "Horizontal" are not in the input: the
// message has to offer valid names.
const BadField kBadFields[] = {
    {"UnknownAlignment", R"({"class": "Text", "fields": {"alignment": "Centre"}})",
     {"component Text field alignment", "Centre", "MiddleCenter"}},
    {"UnknownFillMethod", R"({"class": "Image", "fields": {"fillMethod": "Radial360"}})",
     {"component Image field fillMethod", "Radial360", "Horizontal"}},
    {"UnknownField", R"({"class": "Image", "fields": {"fill": 0.5}})",
     {"component Image", "fill"}},
    {"FillAmountNotANumber", R"({"class": "Image", "fields": {"fillAmount": "half"}})",
     {"field fillAmount", "half"}},
    {"UnknownGeneratedSprite", R"({"class": "Image", "fields": {"sprite": "gen:nope"}})",
     {"field sprite", "gen:nope"}},
    {"BindingNotAnObject", R"({"class": "Button", "fields": {"onClick": ["Play"]}})",
     {"field onClick[0]"}},
    {"BindingWithoutTarget", R"({"class": "Button", "fields": {"onClick": [{"operation": "Record"}]}})",
     {"field onClick[0]", "target"}},
    {"BindingUnknownOperation",
     R"({"class": "Button", "fields": {"onClick": [{"target": {"ref": 1}, "operation": "Fly"}]}})",
     {"field onClick[0]", "Fly"}},
    {"BindingArgumentNotWhole",
     R"({"class": "Button", "fields": {"onClick": [{"target": {"ref": 1}, "operation": "Record", "argument": 2.5}]}})",
     {"field onClick[0]", "argument"}},
    {"BindingUnknownKey",
     R"({"class": "Button", "fields": {"onClick": [{"target": {"ref": 1}, "operation": "Record", "arg": 2}]}})",
     {"field onClick[0]", "arg"}},
    {"BindingDanglingTarget",
     R"({"class": "Button", "fields": {"onClick": [{"target": {"ref": 42}, "operation": "Record"}]}})",
     {"onClick[0]", "42"}},
    {"CanvasSortOrderNotWhole", R"({"class": "Canvas", "fields": {"sortOrder": 1.5}})",
     {"component Canvas field sortOrder"}},
    {"ClickSoundOutsideTheAssets", R"({"class": "Button", "fields": {"clickSound": "../../../../etc/passwd"}})",
     {"component Button field clickSound", "climbs out of the asset folder"}},
};

class UiLoadErrors : public UiSceneTest, public ::testing::WithParamInterface<BadField> {};

TEST_P(UiLoadErrors, NameTheFileObjectAndField) {
  const std::string text = R"({"objects": [{"id": 1, "name": "Hub", "components": [{"class": "ClickProbe"}]},
      {"name": "Panel", "children": [{"name": "Widget", "components": [{"class": "RectTransform"}, )" +
                           GetParam().component + "]}]}]}";
  // Parsing alone must throw, before anything is built, even for a dangling reference. An
  // exception of another type passes the handler and fails the test.
  try {
    (void)ParseSceneFile(text, "scenes/bad.json");
    FAIL() << "loaded without error";
  } catch (const LoadError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("scenes/bad.json"), std::string::npos) << message;
    EXPECT_NE(message.find("Panel/Widget"), std::string::npos) << message;
    for (const std::string& part : GetParam().expected) {
      EXPECT_NE(message.find(part), std::string::npos) << "missing \"" << part << "\" in: " << message;
    }
  }
}

// A sprite file that is not there is no reason to stop the game: the image shows the magenta
// stand-in and the error names the file.
TEST_F(UiSceneTest, AMissingSpriteFileShowsMagentaAndSaysWhich) {
  // The error is expected, so it is kept off stderr; it must still be counted. The count is
  // compared with its earlier value because other tests may have logged errors too.
  Log::SetStderrLevel(LogLevel::Silent);
  const int errors = Log::ErrorCount();
  BuildScene(*ParseSceneFile(R"({"objects": [{"name": "Canvas", "components": [{"class": "Canvas"},
      {"class": "RectTransform"}], "children": [{"name": "Icon", "components": [{"class": "RectTransform"},
      {"class": "Image", "fields": {"sprite": "textures/nope.png"}}]}]}]})", "scenes/icon.json"), world);
  Log::SetStderrLevel(LogLevel::Info);
  EXPECT_EQ(Log::ErrorCount(), errors + 1);
  const Image* icon = Named("Icon")->GetComponent<Image>();
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->sprite, Texture::Missing());
}

INSTANTIATE_TEST_SUITE_P(UiScene, UiLoadErrors, ::testing::ValuesIn(kBadFields),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace df::test
