// Rect layout under a canvas: anchors, pivot, position and size in reference units, scaled to
// the screen, nested rectangles relative to their parent.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"

namespace df {
namespace {

class UiLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    Input::Reset();
    canvas = world.CreateObject("Canvas")->AddComponent<Canvas>();
  }
  void TearDown() override { Input::SetScreenSize(540, 960); }
  RectTransform* Rect(const char* name, Transform* parent = nullptr) {
    GameObject* go = world.CreateObject(name, parent ? parent : &canvas->transform());
    return go->AddComponent<RectTransform>();
  }
  World world;
  Engine engine{world};
  Canvas* canvas = nullptr;
};

TEST_F(UiLayoutTest, CentredRectScalesWithTheScreen) {
  RectTransform* r = Rect("Box");
  r->sizeDelta = {200, 100};
  r->anchoredPosition = {100, 0};
  Input::SetScreenSize(540, 960);
  UiLayout::Update(world);
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
  EXPECT_EQ(r->ScreenRect(), (UiRect{270 - 50 + 50, 480 - 25, 100, 50}));
}

}  // namespace
}  // namespace df
