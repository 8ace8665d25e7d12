// UI drawing over the scene: final colours (tint, fade), fills, rounded corners, text, and
// canvases in their sort order. No camera: the background is the plain clear colour.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/services/Haptics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/gl/OffscreenFixture.h"
#include "gl/UiRenderer.h"

namespace df::gl {
namespace {

class UiDrawTest : public OffscreenFixture {
 protected:
  // A canvas whose reference units are screen pixels.
  Canvas* MakeCanvas(int sortOrder) {
    GameObject* go = world.CreateObject("Canvas");
    auto* c = go->AddComponent<Canvas>();
    c->referenceResolution = Vec2(kW, kH);
    c->sortOrder = sortOrder;
    // Anchors in opposite corners with no extra size stretch the canvas over the whole screen, so
    // widget positions count from the screen's lower-left pixel.
    Rect(go, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    return c;
  }
  // A rectangle at `position` (lower-left, pixels) of `size`, under `parent`.
  GameObject* Widget(const char* name, Transform& parent, Vec2 position, Vec2 size) {
    GameObject* go = world.CreateObject(name, &parent);
    // Both anchors sit in the parent's lower-left corner, so the size is absolute and does not
    // grow with the parent.
    Rect(go, {0, 0}, {0, 0}, position, size);
    return go;
  }
  static void Rect(GameObject* go, Vec2 anchor, Vec2 anchorMax, Vec2 position, Vec2 size) {
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = anchor;
    rt->anchorMax = anchorMax;
    rt->pivot = {0, 0};
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
  }
  Image* Paint(GameObject* go, Vec4 color) {
    auto* image = go->AddComponent<Image>();
    image->color = color;
    return image;
  }
  // (x, y) with y up from the bottom, as the UI lays out.
  static Pixel At(const PixelImage& image, int x, int y) { return image.At(x, kH - 1 - y); }
  Pixel Background() const {
    // With no camera the frame is cleared to the horizon colour. Adding 0.5 before the cast rounds
    // to the nearest byte instead of cutting the fraction off.
    const Vec3 c = renderer->lighting.horizonColor * 255.0f;
    return {static_cast<std::uint8_t>(c.r + 0.5f), static_cast<std::uint8_t>(c.g + 0.5f),
            static_cast<std::uint8_t>(c.b + 0.5f), 255};
  }
};

void ExpectNear(const Pixel& got, Vec3 want, int tolerance, const char* what) {
  // Only red, green and blue are compared; alpha is left out.
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(got[i], want[i], tolerance) << what << " channel " << i;
  }
}

Vec3 Rgb(const Pixel& p) { return {p[0], p[1], p[2]}; }

TEST_F(UiDrawTest, ColoursAreTintedFadedAndFilled) {
  Canvas* canvas = MakeCanvas(0);
  // A button: its image's colour times the button's normal colour.
  GameObject* button = Widget("Button", canvas->transform(), {10, 100}, {70, 40});
  // The image's (1, 1, 0.5) times the button's (0.2, 0.6, 1) gives the (0.2, 0.6, 0.5) checked
  // below. Blue comes from the image and the other two from the button, so dropping either factor
  // would show.
  Paint(button, {1, 1, 0.5f, 1});
  auto* b = button->AddComponent<Button>();
  b->normalColor = {0.2f, 0.6f, 1.0f, 1};
  // Red at half strength under a fade group of one half.
  GameObject* faded = Widget("Faded", canvas->transform(), {10, 60}, {70, 30});
  faded->AddComponent<FadeGroup>()->alpha = 0.5f;
  Paint(faded, {1, 0, 0, 1});
  // Green filled from the left to 50 %.
  Image* bar = Paint(Widget("Bar", canvas->transform(), {10, 20}, {70, 30}), {0, 1, 0, 1});
  bar->fillMethod = FillMethod::Horizontal;
  // The bar spans x 10 to 80, so the half fill ends at x = 45. The checks at 20 and 70 stay well
  // clear of that edge.
  bar->fillAmount = 0.5f;

  const PixelImage image = Draw();
  ExpectNear(At(image, 45, 120), {0.2f * 255, 0.6f * 255, 0.5f * 255}, 2, "button tint");
  const Vec3 bg = Rgb(Background());
  ExpectNear(At(image, 45, 75), 0.5f * Vec3(255, 0, 0) + 0.5f * bg, 3, "faded");
  ExpectNear(At(image, 20, 35), {0, 255, 0}, 2, "filled part");
  ExpectNear(At(image, 70, 35), bg, 2, "unfilled part");
}

TEST_F(UiDrawTest, RoundedCornersCutTheCornersOnly) {
  Canvas* canvas = MakeCanvas(0);
  Image* panel = Paint(Widget("Panel", canvas->transform(), {15, 40}, {60, 60}), {0, 0, 0, 1});
  // The panel covers x 15 to 75 and y 40 to 100, which puts the centre of the lower-left arc at
  // (35, 60). Pixel (16, 41) is about 26 away from it, beyond the radius of 20, so the background
  // shows there. Pixel (16, 70) is on the straight part of the edge, between y 60 and 80.
  panel->cornerRadius = 20;
  const PixelImage image = Draw();
  ExpectNear(At(image, 16, 41), Rgb(Background()), 2, "corner");
  ExpectNear(At(image, 45, 70), {0, 0, 0}, 1, "middle");
  ExpectNear(At(image, 16, 70), {0, 0, 0}, 1, "edge between the corners");
}

TEST_F(UiDrawTest, TextDrawsItsGlyphsInItsColour) {
  Canvas* canvas = MakeCanvas(0);
  GameObject* box = Widget("Label", canvas->transform(), {0, 40}, {kW, 60});
  Paint(box, {0, 0, 0, 1});
  GameObject* label = Widget("Text", box->transform(), {0, 0}, {kW, 60});
  auto* text = label->AddComponent<Text>();
  text->text = "HH";
  text->fontSize = 48;
  text->color = {1, 1, 0, 1};
  text->alignment = TextAlignment::MiddleCenter;
  const PixelImage image = Draw();
  int yellow = 0, other = 0;
  // These rows are exactly the ones the black box covers, so the background should not appear in
  // any of them.
  for (int y = 40; y < 100; ++y) {
    for (int x = 0; x < kW; ++x) {
      const Pixel p = At(image, x, y);
      // Yellow blended over black keeps blue at 0 whatever the coverage, so the soft edges of the
      // glyphs fall into neither count. Blue above 20 would mean background showing through or
      // text in a wrong colour.
      if (p[0] > 240 && p[1] > 240 && p[2] < 20) ++yellow;
      else if (p[2] > 20) ++other;  // neither glyph nor black box
    }
  }
  EXPECT_GT(yellow, 150) << "glyph pixels";
  EXPECT_EQ(other, 0) << "only the box and the glyphs";
}

TEST_F(UiDrawTest, HigherSortOrderDrawsOnTop) {
  Canvas* top = MakeCanvas(2);  // made first, drawn last
  Canvas* below = MakeCanvas(1);
  // Both squares cover the same pixels, so the one drawn last decides the colour. Drawing in order
  // of creation would leave blue on top.
  Paint(Widget("Red", top->transform(), {20, 20}, {50, 50}), {1, 0, 0, 1});
  Paint(Widget("Blue", below->transform(), {20, 20}, {50, 50}), {0, 0, 1, 1});
  ExpectNear(At(Draw(), 45, 45), {255, 0, 0}, 1, "the higher canvas");
}

}  // namespace
}  // namespace df::gl

namespace df::gl {
namespace {

TEST_F(UiDrawTest, AHapticPulseGlowsAtTheEdgesForAMoment) {
  // Drawn before the pulse, as the reference for the same edge pixel during the cue and after it.
  const Pixel before = At(Draw(), 1, kH / 2);
  Haptics::Play(HapticKind::Failure);
  // No engine frame runs between Play and this draw, so the glow is caught before any of its time
  // has been stepped through.
  const PixelImage cue = Draw();
  const Pixel edge = At(cue, 1, kH / 2);
  EXPECT_GT(edge[0], before[0] + 10) << "a red glow on the left edge";
  EXPECT_LT(edge[1], before[1]);
  ExpectNear(At(cue, kW / 2, kH / 2), Rgb(Background()), 1, "the middle is untouched");
  // One step 0.05 s longer than the cue carries the engine past its end.
  engine.RunFrame(static_cast<float>(UiRenderer::kHapticCueSeconds) + 0.05f);
  ExpectNear(At(Draw(), 1, kH / 2), Rgb(before), 1, "gone once the moment has passed");
}

}  // namespace
}  // namespace df::gl
