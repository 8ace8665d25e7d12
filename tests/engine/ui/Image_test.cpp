// Image fill (the drawn part of the rectangle and of the sprite) and native size.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "UiTestKit.h"

namespace df::test {
namespace {

// Feeds a table of fill settings through Image::FilledPart on a bare Image, then checks
// SetNativeSize on an Image that sits under the test canvas. Each row pairs the settings with the
// rectangle and sprite coordinates expected from the same 200×100 input, so the drawn area and the
// sprite must be cut by the same fraction.
struct Fill {
  const char* name;
  FillMethod method;
  int origin;
  float amount;
  UiRect rect;  // of the 200×100 rectangle at (10, 20)
  float u0, v0, u1, v1;
};

// Rectangle y grows upwards while sprite v grows downwards. A quarter filled from the bottom keeps
// y 20 with height 25 but takes v 0.75 to 1; from the top it starts at y 20 + 75 = 95 and takes v
// 0 to 0.25.
const Fill kFills[] = {
    {"None", FillMethod::None, 0, 0.3f, {10, 20, 200, 100}, 0, 0, 1, 1},
    {"HorizontalFromLeft", FillMethod::Horizontal, 0, 0.25f, {10, 20, 50, 100}, 0, 0, 0.25f, 1},
    {"HorizontalFromRight", FillMethod::Horizontal, 1, 0.25f, {160, 20, 50, 100}, 0.75f, 0, 1, 1},
    {"VerticalFromBottom", FillMethod::Vertical, 0, 0.25f, {10, 20, 200, 25}, 0, 0.75f, 1, 1},
    {"VerticalFromTop", FillMethod::Vertical, 1, 0.25f, {10, 95, 200, 25}, 0, 0, 1, 0.25f},
    {"AboveOneClampsToFull", FillMethod::Horizontal, 0, 1.7f, {10, 20, 200, 100}, 0, 0, 1, 1},
    {"BelowZeroClampsToEmpty", FillMethod::Vertical, 0, -0.5f, {10, 20, 200, 0}, 0, 1, 1, 1},
    {"NaNReadsAsEmpty", FillMethod::Horizontal, 0, std::numeric_limits<float>::quiet_NaN(),
     {10, 20, 0, 100}, 0, 0, 0, 1},
};

class ImageFill : public ::testing::TestWithParam<Fill> {};

TEST_P(ImageFill, CutsTheRectangleAndTheSprite) {
  const Fill& f = GetParam();
  Image image;
  image.fillMethod = f.method;
  image.fillOrigin = f.origin;
  image.fillAmount = f.amount;
  const Image::Filled got = image.FilledPart({10, 20, 200, 100});
  ExpectRect(got.rect, f.rect);
  EXPECT_FLOAT_EQ(got.u0, f.u0);
  EXPECT_FLOAT_EQ(got.v0, f.v0);
  EXPECT_FLOAT_EQ(got.u1, f.u1);
  EXPECT_FLOAT_EQ(got.v1, f.v1);
  // Both bounds also rule out NaN, which fails every ordered comparison, so the clamp has to turn
  // it into a real number.
  EXPECT_GE(image.ClampedFillAmount(), 0.0f);
  EXPECT_LE(image.ClampedFillAmount(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Image, ImageFill, ::testing::ValuesIn(kFills),
                         [](const auto& info) { return std::string(info.param.name); });

class ImageTest : public UiTest {};

TEST_F(ImageTest, SetNativeSizeTakesTheSpritePixelsAndPinsTheAnchors) {
  RectTransform* rt = Rect("Icon", {0, 0}, {-20, -20});
  rt->anchorMin = {0.2f, 0.1f};
  rt->anchorMax = {0.8f, 0.9f};
  auto* image = rt->gameObject().AddComponent<Image>();
  image->SetNativeSize();  // no sprite: nothing changes
  EXPECT_EQ(rt->sizeDelta, Vec2(-20, -20));

  image->sprite = Texture::Solid({1, 1, 1, 1}, 64, 32);
  image->SetNativeSize();
  EXPECT_EQ(rt->sizeDelta, Vec2(64, 32));
  // With the anchors apart, sizeDelta is added to the span between them. They have to meet for
  // 64×32 to be the actual size, which the update below confirms.
  EXPECT_EQ(rt->anchorMax, rt->anchorMin);
  canvas->Update();
  EXPECT_EQ(rt->rectSize(), Vec2(64, 32));
}

}  // namespace
}  // namespace df::test
