// The banner that shows the engine's messages for the player: each message once, in order,
// for its seconds, and one posted before any banner existed waits for one.
#include "engine/ui/NoticeBanner.h"

#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "engine/core/Notices.h"

namespace df::test {
namespace {

// Plays messages through a banner by running frames: Notices::Post queues them, and the banner
// puts each one in its label and shows or hides its panel. The label is a child of the panel, so
// its active state in the hierarchy tells whether the player would see the message.
class NoticeBannerTest : public UiTest {
 protected:
  NoticeBanner* MakeBanner(float seconds) {
    GameObject& host = Rect("Notices")->gameObject();
    GameObject& panel = Rect("Panel", {0, 0}, {900, 120}, &host)->gameObject();
    label = Rect("Label", {0, 0}, {860, 120}, &panel)->gameObject().AddComponent<Text>();
    auto* banner = host.AddComponent<NoticeBanner>();
    banner->panel = &panel;
    banner->label = label;
    banner->seconds = seconds;
    return banner;
  }
  bool Shown() const { return label->gameObject().activeInHierarchy(); }
  void FramesFor(double seconds) {
    // Turns seconds into whole frames at 60 a second, rounded to the nearest: 0.5 gives 30 and 1.1
    // gives 66.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) Frame();
  }

  Text* label = nullptr;
};

TEST_F(NoticeBannerTest, ShowsEachMessageOnceInTurnThenHides) {
  Notices::Post("first, posted before the banner");
  MakeBanner(1.0f);
  Frame();
  EXPECT_TRUE(Shown());
  EXPECT_EQ(label->text, "first, posted before the banner");
  Notices::Post("second");
  FramesFor(0.5);
  EXPECT_EQ(label->text, "first, posted before the banner") << "a message keeps its time";
  // By now the first message has had 1 + 30 + 36 = 67 frames, just over its second, so the next
  // one has only begun.
  FramesFor(0.6);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(label->text, "second");
  FramesFor(1.1);
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(Notices::Empty());
  FramesFor(2.0);
  EXPECT_FALSE(Shown()) << "a message is shown once";
}

TEST_F(NoticeBannerTest, StartsHiddenWithNothingToSay) {
  MakeBanner(1.0f);
  Frame();
  EXPECT_FALSE(Shown());
}

}  // namespace
}  // namespace df::test
