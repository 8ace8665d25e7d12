// Rect layout under a canvas: anchors, pivot, position and size in reference units, scaled to
// the screen keeping the aspect; nested rectangles relative to their parent; draw order.
#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiLayout.h"

namespace df::test {
namespace {

// A padded full-screen panel, a badge pinned to its upper-right corner and a bar filling the
// badge's left half.
struct Screen {
  const char* name;
  int width, height;
  float scale;
  UiRect panel, badge, bar;
};

const Screen kScreens[] = {
    {"Phone540x960", 540, 960, 0.5f, {25, 50, 490, 860}, {410, 850, 100, 50}, {410, 850, 50, 50}},
    {"Reference1080x1920", 1080, 1920, 1.0f, {50, 100, 980, 1720}, {820, 1700, 200, 100},
     {820, 1700, 100, 100}},
    // Wider than the reference: scaled by the height; the panel stretches to the screen's
    // edges while the fixed-size badge keeps its shape.
    {"Landscape1920x1080", 1920, 1080, 0.5625f, {28.125f, 56.25f, 1863.75f, 967.5f},
     {1773.75f, 956.25f, 112.5f, 56.25f}, {1773.75f, 956.25f, 56.25f, 56.25f}},
};

class ScreenSizes : public UiTest, public ::testing::WithParamInterface<Screen> {};

TEST_P(ScreenSizes, AnchoredRectsFollowTheScreen) {
  const Screen& s = GetParam();
  RectTransform* panel = Rect("Panel", {0, 0}, {-100, -200});
  panel->anchorMin = {0, 0};
  panel->anchorMax = {1, 1};
  RectTransform* badge = Rect("Badge", {-10, -20}, {200, 100}, &panel->gameObject());
  badge->anchorMin = badge->anchorMax = badge->pivot = {1, 1};
  RectTransform* bar = Rect("Bar", {0, 0}, {0, 0}, &badge->gameObject());
  bar->anchorMin = {0, 0};
  bar->anchorMax = {0.5f, 1};
  bar->pivot = {0, 0};

  Input::SetScreenSize(s.width, s.height);
  UiLayout::Update(world);
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), s.scale);
  ExpectRect(canvas->screenRect(), {0, 0, float(s.width), float(s.height)}, "canvas");
  ExpectRect(panel->ScreenRect(), s.panel, "panel");
  ExpectRect(badge->ScreenRect(), s.badge, "badge");
  ExpectRect(bar->ScreenRect(), s.bar, "bar");
  EXPECT_NEAR(badge->rectSize().x, 200, 1e-3) << "reference units do not change with the screen";
}

INSTANTIATE_TEST_SUITE_P(UiLayout, ScreenSizes, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

class UiLayoutTest : public UiTest {};

// A pass over an unchanged canvas keeps the last nodes; every kind of change still reaches the
// next pass: a rectangle's field, a fade group's alpha, a switched-off or new object, a
// disabled widget and the screen's size.
TEST_F(UiLayoutTest, APassAfterAnyChangeLaysOutAgain) {
  Input::SetScreenSize(540, 960);
  RectTransform* panel = Rect("Panel", {0, 0}, {400, 400});
  auto* group = panel->gameObject().AddComponent<FadeGroup>();
  RectTransform* badge = Rect("Badge", {100, 0}, {50, 50}, &panel->gameObject());
  auto* image = badge->gameObject().AddComponent<Image>();
  UiLayout::Update(world);
  ASSERT_EQ(canvas->nodes().size(), 2u);
  auto nodeOf = [&](const RectTransform* rt) -> const UiNode* {
    for (const UiNode& n : canvas->nodes()) {
      if (n.rect.Get() == rt) return &n;
    }
    return nullptr;
  };
  UiLayout::Update(world);
  ExpectRect(badge->ScreenRect(), {307.5f, 467.5f, 25, 25}, "unchanged");

  badge->anchoredPosition = {0, 100};
  UiLayout::Update(world);
  ExpectRect(badge->ScreenRect(), {257.5f, 517.5f, 25, 25}, "moved");

  group->alpha = 0.5f;
  UiLayout::Update(world);
  ASSERT_NE(nodeOf(badge), nullptr);
  EXPECT_FLOAT_EQ(nodeOf(badge)->alpha, 0.5f);

  image->SetEnabled(false);
  UiLayout::Update(world);
  EXPECT_FALSE(nodeOf(badge)->image.Get()) << "a disabled image is not on the node";

  badge->gameObject().SetActive(false);
  UiLayout::Update(world);
  EXPECT_EQ(nodeOf(badge), nullptr);

  RectTransform* added = Rect("Added", {0, 0}, {10, 10}, &panel->gameObject());
  UiLayout::Update(world);
  EXPECT_NE(nodeOf(added), nullptr);

  Input::SetScreenSize(1080, 1920);
  UiLayout::Update(world);
  ExpectRect(panel->ScreenRect(), {340, 760, 400, 400}, "the screen's size");
}

TEST_F(UiLayoutTest, SkipsObjectsWithoutRectTransformAndInactiveOnes) {
  GameObject* plain = world.CreateObject("Plain", &canvas->transform());  // no RectTransform
  RectTransform* under = Rect("UnderPlain", {0, 0}, {10, 10}, plain);
  RectTransform* off = Rect("Off");
  RectTransform* offChild = Rect("OffChild", {0, 0}, {10, 10}, &off->gameObject());
  off->gameObject().SetActive(false);
  RectTransform* shown = Rect("Shown");

  canvas->Update();  // a canvas lays out in its own Update
  std::vector<std::string> laidOut;
  for (const UiNode& n : canvas->nodes()) laidOut.push_back(n.object->name);
  EXPECT_EQ(laidOut, std::vector<std::string>{"Shown"});
  EXPECT_EQ(under->canvas(), nullptr);
  EXPECT_EQ(offChild->canvas(), nullptr);
  EXPECT_EQ(shown->canvas(), canvas);
  EXPECT_GT(shown->ScreenRect().width, 0);
}

TEST_F(UiLayoutTest, NegativeSizeCollapsesAtThePivot) {
  RectTransform* r = Rect("Squeezed", {0, 0}, {-50, 20});
  UiLayout::Update(world);
  ExpectRect(r->ScreenRect(), {270, 475, 0, 10});
}

// Canvases by sortOrder, then tree order inside each: parents before children, later
// siblings on top; each object's image before its text.
TEST_F(UiLayoutTest, DrawListFollowsSortOrderAndTreeOrder) {
  auto* top = world.CreateObject("TopCanvas")->AddComponent<Canvas>();
  top->sortOrder = 5;
  auto addImage = [](RectTransform* r) { r->gameObject().AddComponent<Image>(); };
  RectTransform* overlay = Rect("Overlay", {0, 0}, {100, 100}, &top->gameObject());
  addImage(overlay);
  RectTransform* a = Rect("A");
  addImage(a);
  a->gameObject().AddComponent<Text>()->text = "a";
  RectTransform* aChild = Rect("AChild", {0, 0}, {50, 50}, &a->gameObject());
  addImage(aChild);
  RectTransform* b = Rect("B");
  addImage(b);
  auto* hidden = b->gameObject().AddComponent<Text>();  // empty text: nothing to draw
  (void)hidden;

  std::vector<UiDrawItem> items;
  UiDrawList::Collect(world, items);
  std::vector<std::string> order;
  for (const UiDrawItem& item : items) {
    const Component* c = item.image ? static_cast<const Component*>(item.image)
                                    : static_cast<const Component*>(item.text);
    order.push_back(c->name() + (item.kind == UiDrawItem::Kind::Text ? ":text" : ""));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"A", "A:text", "AChild", "B", "Overlay"}));

  top->sortOrder = -1;
  UiDrawList::Collect(world, items);
  EXPECT_EQ(items.front().image->name(), "Overlay");
}

// The colour a renderer gets: image colour × button tint × the fade groups above.
TEST_F(UiLayoutTest, DrawColoursCarryTintAndFadeAlpha) {
  auto* outer = canvas->gameObject().AddComponent<FadeGroup>();
  outer->alpha = 0.5f;
  RectTransform* panel = Rect("Panel", {0, 0}, {400, 400});
  auto* inner = panel->gameObject().AddComponent<FadeGroup>();
  inner->alpha = 1.5f;  // read as 1
  Button* b = MakeButton("B", {0, 0}, {100, 100}, 1, &panel->gameObject());
  b->GetComponent<Image>()->color = {1, 0.5f, 1, 0.8f};
  b->normalColor = {1, 1, 0.5f, 1};
  b->disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
  Text* label = b->gameObject().AddComponent<Text>();
  label->text = "Go";
  label->color = {1, 1, 1, 1};
  EXPECT_FLOAT_EQ(FadeGroup::EffectiveAlpha(b->gameObject()), 0.5f);

  std::vector<UiDrawItem> items;
  UiDrawList::Collect(world, items);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].color, Vec4(1, 0.5f, 0.5f, 0.4f));
  EXPECT_EQ(items[1].color, Vec4(1, 1, 1, 0.5f)) << "texts fade, buttons do not tint them";

  b->interactable = false;
  b->GetComponent<Image>()->cornerRadius = 500;
  UiDrawList::Collect(world, items);
  EXPECT_EQ(items[0].color, Vec4(0.5f, 0.25f, 0.5f, 0.2f));
  EXPECT_FLOAT_EQ(items[0].cornerRadius, 25) << "half the 50-pixel side at most";

  outer->alpha = 0;
  UiDrawList::Collect(world, items);
  EXPECT_TRUE(items.empty()) << "fully faded items are left out";
}

}  // namespace
}  // namespace df::test
