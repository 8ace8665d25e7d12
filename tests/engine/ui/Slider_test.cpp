// A slider follows the finger across its bar and reports whole percents; a value set from code
// shows without reporting.
#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "engine/ui/Slider.h"

namespace df::test {
namespace {

class SliderWidget : public UiTest {
 protected:
  SliderWidget() {
    // A bar 800 reference units wide (400 px) centred on the screen: x 70..470 px.
    Button* bar = MakeButton("Bar", {0, 0}, {800, 100}, 0);
    bar->onClick.clear();
    slider = bar->gameObject().AddComponent<Slider>();
    fill = Rect("Fill", {0, 0}, {800, 100}, &bar->gameObject())->gameObject().AddComponent<Image>();
    fill->raycastTarget = false;
    slider->fill = fill;
    slider->onChange.push_back({&probe->gameObject(), "Record", 0});
  }
  void Move(Vec2 px) {
    Input::Push({PointerEvent::Kind::Move, px});
    Frame();
  }
  Slider* slider = nullptr;
  Image* fill = nullptr;
};

TEST_F(SliderWidget, APressSetsTheValueAndADragFollowsTheFinger) {
  Down({170, 480});  // a quarter across
  EXPECT_EQ(slider->percent(), 25);
  Move({375, 480});  // 76.25 % snaps to the nearest step of 5
  EXPECT_EQ(slider->percent(), 75);
  Move({378, 480});  // the same step: nothing reported
  Move({600, 480});  // past the end of the bar
  EXPECT_EQ(slider->percent(), 100);
  Move({0, 480});
  Up({0, 480});
  EXPECT_EQ(slider->percent(), 0);
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.0f);
  EXPECT_EQ(probe->calls, (std::vector<int>{25, 75, 100, 0}));

  Move({270, 480});  // no press held: the slider stays
  EXPECT_EQ(slider->percent(), 0);
}

TEST_F(SliderWidget, AValueFromCodeShowsWithoutBeingReported) {
  slider->SetValue(0.42f);
  EXPECT_EQ(slider->percent(), 40);
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.4f);
  slider->SetValue(7.0f);
  EXPECT_EQ(slider->percent(), 100);
  EXPECT_TRUE(probe->calls.empty());
}

}  // namespace
}  // namespace df::test
