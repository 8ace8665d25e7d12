// Click routing: a press that starts and ends over a button clicks it; only the topmost
// interactable button under the pointer gets it, and what lies above it may keep it away.
#include <functional>

#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "engine/ui/UiHitTest.h"

namespace df::test {
namespace {

constexpr int kBack = 1, kFront = 2, kNone = 0;

// A full-screen Back button and a Front button over its centre; each case changes the scene,
// then a tap at the centre must reach `expected` (or nothing).
struct Case {
  const char* name;
  std::function<void(UiTest&, Button& back, Button& front)> arrange;
  int expected;
};

class Routing : public UiTest, public ::testing::WithParamInterface<Case> {};

TEST_P(Routing, TapAtTheCentreReachesOnlyTheExpectedButton) {
  Button* back = MakeButton("Back", {0, 0}, {1080, 1920}, kBack);
  Button* front = MakeButton("Front", {0, 0}, {300, 150}, kFront);
  GetParam().arrange(*this, *back, *front);

  Button* hit = UiHitTest::ButtonAt(world, At({0, 0}));
  const int expected = GetParam().expected;
  EXPECT_EQ(hit, expected == kBack ? back : expected == kFront ? front : nullptr);
  Tap(At({0, 0}));
  EXPECT_EQ(probe->calls, expected ? std::vector<int>{expected} : std::vector<int>{});
}

// Puts Front under a new object with a FadeGroup.
FadeGroup* GroupAbove(UiTest& t, Button& front) {
  GameObject* group = t.world.CreateObject("Group", front.transform().parent());
  group->AddComponent<RectTransform>()->sizeDelta = {1080, 1920};
  front.transform().SetParent(&group->transform(), false);
  return group->AddComponent<FadeGroup>();
}

const Case kCases[] = {
    {"TopmostWins", [](UiTest&, Button&, Button&) {}, kFront},
    {"NotInteractableBlocksWhatIsBehind",
     [](UiTest&, Button&, Button& f) { f.interactable = false; }, kNone},
    {"InactivePassesThrough", [](UiTest&, Button&, Button& f) { f.gameObject().SetActive(false); },
     kBack},
    {"DisabledButtonKeepsItsImageBlocking",
     [](UiTest&, Button&, Button& f) { f.SetEnabled(false); }, kNone},
    {"ImageThatTakesPressesAboveBlocks",
     [](UiTest& t, Button&, Button&) {
       t.Rect("Cover", {0, 0}, {400, 400})->gameObject().AddComponent<Image>();
     },
     kNone},
    {"ImageThatIgnoresPressesAboveDoesNot",
     [](UiTest& t, Button&, Button&) {
       t.Rect("Glow", {0, 0}, {400, 400})->gameObject().AddComponent<Image>()->raycastTarget = false;
     },
     kFront},
    {"LabelImageInsideTheButtonPassesThePressUp",
     [](UiTest& t, Button&, Button& f) {
       t.Rect("Icon", {0, 0}, {50, 50}, &f.gameObject())->gameObject().AddComponent<Image>();
     },
     kFront},
    {"FadeGroupNotInteractable",
     [](UiTest& t, Button&, Button& f) { GroupAbove(t, f)->interactable = false; }, kNone},
    {"FadeGroupNotBlockingLetsThePressThrough",
     [](UiTest& t, Button&, Button& f) { GroupAbove(t, f)->blocksRaycasts = false; }, kBack},
    {"DisabledFadeGroupHasNoEffect",
     [](UiTest& t, Button&, Button& f) {
       FadeGroup* g = GroupAbove(t, f);
       g->interactable = false;
       g->SetEnabled(false);
     },
     kFront},
    {"TransparentButStillThere",
     [](UiTest& t, Button&, Button& f) { GroupAbove(t, f)->alpha = 0; }, kFront},
    {"HigherSortOrderCanvasIsOnTop",
     [](UiTest& t, Button& b, Button&) {
       auto* top = t.world.CreateObject("Top")->AddComponent<Canvas>();
       top->sortOrder = 1;
       b.transform().SetParent(&top->transform(), false);
     },
     kBack},
    {"OutsideTheButtonMisses",
     [](UiTest&, Button&, Button& f) {
       f.GetComponent<RectTransform>()->anchoredPosition = {400, 0};
     },
     kBack},
};

INSTANTIATE_TEST_SUITE_P(Button, Routing, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class ButtonClickTest : public UiTest {};

TEST_F(ButtonClickTest, PressAndReleaseMustBothBeOverTheSameButton) {
  MakeButton("Left", {-300, 0}, {200, 200}, 1);
  Button* right = MakeButton("Right", {300, 0}, {200, 200}, 2);

  Down(At({-300, 0}));
  Up(At({300, 0}));
  EXPECT_TRUE(probe->calls.empty()) << "pressed on one, released on the other";

  Down(At({-300, 0}));
  Up(At({0, 0}));
  EXPECT_TRUE(probe->calls.empty()) << "released off every button";

  Down(At({300, 0}));
  EXPECT_TRUE(right->pressed());
  Input::Push({PointerEvent::Kind::Move, At({0, 0})});
  Frame();
  Up(At({310, 5}));
  EXPECT_EQ(probe->calls, std::vector<int>{2}) << "dragged off and back, released over it";
  EXPECT_FALSE(right->pressed());

  Input::Push({PointerEvent::Kind::Down, At({300, 0})});
  Input::Push({PointerEvent::Kind::Up, At({300, 0})});
  Frame();
  EXPECT_EQ(probe->calls, (std::vector<int>{2, 2})) << "a tap within one frame clicks";
}

TEST_F(ButtonClickTest, ButtonThatTurnsNonInteractableBeforeTheReleaseIsNotClicked) {
  Button* b = MakeButton("B", {0, 0}, {200, 200}, 1);
  Down(At({0, 0}));
  b->interactable = false;
  Up(At({0, 0}));
  EXPECT_TRUE(probe->calls.empty());
}

// Activates its target when called: a click that shows another canvas mid-frame.
struct Shower : Component {
  Ref<GameObject> target;
  void Show() { target->SetActive(true); }
};

// A click that shows a second canvas must not be routed again by that canvas in the same
// frame; the bindings after it still run, in order.
TEST_F(ButtonClickTest, OneClickPerReleaseWhateverTheClickChanges) {
  auto* other = world.CreateObject("Other")->AddComponent<Canvas>();
  Frame();  // both canvases have started
  other->gameObject().SetActive(false);
  Button* b = MakeButton("B", {0, 0}, {200, 200}, 1);
  Registry::Class<Shower>("UiTestShower").Op("Show", &Shower::Show);
  auto* shower = world.CreateObject("Shower")->AddComponent<Shower>();
  shower->target = &other->gameObject();
  b->onClick.push_back({&shower->gameObject(), "Show", 0});
  b->onClick.push_back({&probe->gameObject(), "Record", 7});
  Frame();

  Tap(At({0, 0}));
  EXPECT_EQ(probe->calls, (std::vector<int>{1, 7}));
  EXPECT_TRUE(other->isActiveAndEnabled());
  Frame();
  EXPECT_EQ(probe->calls, (std::vector<int>{1, 7}));
}

TEST_F(ButtonClickTest, DestroyedTargetIsSkipped) {
  Button* b = MakeButton("B", {0, 0}, {200, 200}, 1);
  GameObject* gone = world.CreateObject("Gone");
  gone->AddComponent<ClickProbe>();
  b->onClick.insert(b->onClick.begin(), ButtonBinding{gone, "Record", 9});
  world.DestroyImmediate(gone);
  Tap(At({0, 0}));
  EXPECT_EQ(probe->calls, std::vector<int>{1});
}

// A tool may hit-test on the last layout (the autopilot does, before the frame's canvas
// update): widgets destroyed or deactivated since then take nothing.
TEST_F(ButtonClickTest, HitTestOnAnOldLayoutSkipsWhatChangedSince) {
  Button* back = MakeButton("Back", {0, 0}, {1080, 1920}, 1);
  Button* front = MakeButton("Front", {0, 0}, {200, 200}, 2);
  Button* side = MakeButton("Side", {300, 0}, {200, 200}, 3);
  Frame();
  world.DestroyImmediate(&front->gameObject());
  side->gameObject().SetActive(false);
  EXPECT_EQ(UiHitTest::ButtonAt(world, At({0, 0}), false), back);
  EXPECT_EQ(UiHitTest::ButtonAt(world, At({300, 0}), false), back);
}

TEST_F(ButtonClickTest, TintFollowsPressAndInteractable) {
  Button* b = MakeButton("B", {0, 0}, {200, 200}, 1);
  EXPECT_EQ(b->TintColor(), b->normalColor);
  Down(At({0, 0}));
  EXPECT_EQ(b->TintColor(), b->pressedColor);
  Up(At({0, 0}));
  EXPECT_EQ(b->TintColor(), b->normalColor);
  b->interactable = false;
  EXPECT_EQ(b->TintColor(), b->disabledColor);
}

}  // namespace
}  // namespace df::test
