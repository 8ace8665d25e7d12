// The home panel's reveals and play button, the HUD's texts and first touch, the progress bar,
// and the machine's opening steps that arm the HUD.
#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Input.h"
#include "engine/render/FollowCamera.h"
#include "engine/scene/Assets.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameRegistration.h"
#include "game/finish/computer.h"
#include "tests/game/flow/FlowTestKit.h"
#include "game/ui/HUDPanel.h"
#include "game/ui/HomePanel.h"
#include "game/ui/LevelSlider.h"

namespace df::game::test {
namespace {

// The hub plus the parts of the scene these panels use: home title and button, HUD texts and
// tip, the bars and order display, the start and run cameras, and the machine's displays.
class MenuTest : public FlowTest {
 protected:
  MenuTest() {
    // Set before the controller is loaded further down, since its path is relative to this root.
    Assets::SetRoot(DF_ASSETS_DIR);
    // A function-local static runs the registration once per process, however many tests construct
    // this fixture. The comma expression only supplies the value to store.
    static const bool registered = (RegisterGameComponents(), true);  // the clips' operations
    (void)registered;
    // Built as a scene load builds: every reference set before any Awake or OnEnable.
    World::ActivationBatch batch(world);
    gm = BuildHub();
    title = Child(home, "Title");
    button = Child(home, "Button");
    homePanel = home->AddComponent<HomePanel>();
    homePanel->title = title;
    homePanel->button = button;

    coinText = Child(hud, "Coin")->AddComponent<Text>();
    currentText = Child(hud, "Current")->AddComponent<Text>();
    nextText = Child(hud, "Next")->AddComponent<Text>();
    tip = Child(hud, "Tip");
    hudPanel = hud->AddComponent<HUDPanel>();
    hudPanel->coinText = coinText;
    hudPanel->currentLevelText = currentText;
    hudPanel->nextLevelText = nextText;
    hudPanel->tip = tip;
    // Counts how often the HUD is enabled, which tells one showing from two when play is pressed
    // twice.
    hudEnables = hud->AddComponent<EnableCounter>();

    gm->level_bar = Hidden("LevelBar");
    gm->coint_bar = Hidden("CoinBar");
    gm->order_frame = Hidden("OrderFrame");
    gm->order_skin = Hidden("OrderSkin");
    // The start camera is active and the run camera hidden, so the swap at the hand-over can be
    // seen on both.
    gm->startCamera = world.CreateObject("StartCamera")->AddComponent<FollowCamera>();
    GameObject* run = Hidden("RunCamera");
    gm->followCamera = run->AddComponent<FollowCamera>();

    GameObject* machine = world.CreateObject("Machine");
    machineAnimator = machine->AddComponent<Animator>();
    machineAnimator->controller = AnimatorController::Load("anim/computer.json");
    gm->machin_dude = machineAnimator;
    machineComputer = machine->AddComponent<computer>();
    // Pairs each display field with an object of the same name; the machine step test later looks
    // the objects up by these names. Only the first entry spells out std::pair, and the others
    // take their type from it.
    for (auto [field, name] : {std::pair{&computer::head, "head"}, {&computer::hand, "hand"},
                               {&computer::chen, "chen"}, {&computer::leg, "leg"},
                               {&computer::head_clone, "head_clone"},
                               {&computer::hand_clone, "hand_clone"},
                               {&computer::chen_clone, "chen_clone"},
                               {&computer::leg_clone, "leg_clone"}}) {
      machineComputer->*field = Hidden(name);
    }
    batch.Close();
  }

  // Inactive unless asked otherwise, so a reveal is visible as a change. The level number bubbles
  // pass true because they are expected to be hidden instead.
  GameObject* Child(GameObject* parent, const char* name, bool active = false) {
    GameObject* go = world.CreateObject(name, &parent->transform());
    go->SetActive(active);
    return go;
  }
  // Unlike Child, this makes an object without a parent, so hiding or showing a panel does not
  // affect it.
  GameObject* Hidden(const char* name) {
    GameObject* go = world.CreateObject(name);
    go->SetActive(false);
    return go;
  }
  // The event takes effect at the next frame, so a test has to run one after it. No Up event
  // follows, which leaves the finger down for the rest of the test.
  void FingerDown() { Input::Push({PointerEvent::Kind::Down, {100, 100}}); }
  void ShowHud() {
    panels->ChangeState(Panels::HUDPanel, true, 0.0f);
    Frames(1);
  }
  // Calls the hand-over directly instead of waiting for the machine's animation, then runs one
  // frame past the release delay.
  void Arm() {
    machineComputer->Starting_dude();
    Seconds(computer::kReleaseDelay + kFrame);
  }

  GameManager* gm = nullptr;
  GameObject *title = nullptr, *button = nullptr, *tip = nullptr;
  HomePanel* homePanel = nullptr;
  HUDPanel* hudPanel = nullptr;
  EnableCounter* hudEnables = nullptr;
  Text *coinText = nullptr, *currentText = nullptr, *nextText = nullptr;
  Animator* machineAnimator = nullptr;
  computer* machineComputer = nullptr;
};

TEST_F(MenuTest, HomeRevealsTitleThenButtonAndPlaySwitchesToTheHudOnce) {
  // The checks fall at 0.39, 0.41 and 0.81 s, around the title's reveal at 0.4 s and the button's
  // at 0.8 s.
  Seconds(0.39);
  EXPECT_FALSE(title->activeSelf());
  Seconds(0.02);
  EXPECT_TRUE(title->activeSelf());
  EXPECT_FALSE(button->activeSelf()) << "the button cannot be pressed before 0.8 s";
  Seconds(0.4);
  EXPECT_TRUE(button->activeSelf());

  // Presses at 0 and 0.5 s each schedule a change one second later. Home is still up at 0.99 s and
  // gone at 1.01 s, so the second press does not postpone the first one's change.
  homePanel->Play();
  Seconds(0.5);
  homePanel->Play();  // a second press schedules the changes again
  Seconds(0.49);
  EXPECT_TRUE(home->activeSelf());
  Seconds(0.02);
  EXPECT_FALSE(home->activeSelf());
  EXPECT_TRUE(hud->activeSelf());
  // Reaches 1.61 s, after the second press's change fell due at 1.5 s; the HUD must not be enabled
  // again by it.
  Seconds(0.6);
  EXPECT_EQ(hudEnables->enables, 1) << "shown once; its behaviour ran once";
  EXPECT_TRUE(gm->CheckState(GameState::Start));
}

// Needs no fixture, because the line is worked out from the two numbers alone.
TEST(HomeDaily, TheDailyButtonsLineShowsTheDaysBestAndTheDaysInARow) {
  struct Case {
    int best, streak;
    const char* line;
  };
  // A best of -1 gives no score, while 0 is a real score and shows as 0/4. A streak of 1 is not
  // mentioned: {2, 1} gives just the score, but {4, 2} adds the days.
  for (const Case& c : {Case{-1, 0, "a new level every day"}, Case{-1, 1, "a new level every day"},
                        Case{-1, 3, "3 days: play today"}, Case{2, 1, "today's best 2/4"},
                        Case{4, 2, "best 4/4 · 2 days"}, Case{0, 0, "today's best 0/4"}}) {
    EXPECT_EQ(HomePanel::DailyLine(c.best, c.streak), c.line) << c.best << " " << c.streak;
  }
}

// The hiding lands well before the title's 0.4 s, and the wait runs past the button's 0.8 s.
TEST_F(MenuTest, HidingHomeBeforeItsRevealsStopsThem) {
  panels->ChangeState(Panels::HomePanel, false, 0.0f);
  Seconds(1.0);
  EXPECT_FALSE(title->activeSelf());
  EXPECT_FALSE(button->activeSelf());
}

TEST_F(MenuTest, ShowingTheHudFillsItsTextsRaisesLevelStartAndStartsTheMachine) {
  // Stored before the HUD is shown, because the texts are filled at that moment: level 7 gives "7"
  // and "8".
  Prefs::SetInt("Level", 7);
  Prefs::SetInt("Coin", 41);
  int started = 0;
  // The event is static and outlives the test, and the handler refers to a local variable, so it
  // has to be removed before the test ends.
  const auto token = HUDPanel::LevelStart.Add([&started] { ++started; });
  ShowHud();
  HUDPanel::LevelStart.Remove(token);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(currentText->text, "7");
  EXPECT_EQ(nextText->text, "8");
  EXPECT_EQ(coinText->text, "41");
  EXPECT_TRUE(machineAnimator->GetBool("start_machin"));

  coins->UpdateCoin(1);
  EXPECT_EQ(coinText->text, "42") << "a pickup shows at once";
  // The label object still exists and can be read while hidden; an unchanged 42 shows that the
  // second pickup did not reach it.
  hud->SetActive(false);
  coins->UpdateCoin(1);
  EXPECT_EQ(coinText->text, "42") << "a hidden HUD no longer listens";
}

// A bonus level is labelled as one instead of showing the numbers of the regular level it
// stands before; a regular level shows its numbers and no label.
TEST_F(MenuTest, TheHudLabelsABonusLevelInPlaceOfItsNumbers) {
  // The label starts hidden and the bubbles shown, so the bonus pass has to change all three. The
  // regular pass comes second and has to change them back.
  GameObject* label = Child(hud, "BonusLabel");
  GameObject* current = Child(hud, "CurrentBubble", true);
  GameObject* next = Child(hud, "NextBubble", true);
  hudPanel->bonusLabel = label;
  hudPanel->levelNumbers = {current, next};
  Frames(1);  // the level manager spawns the level (and decides whether it is a bonus one) first
  for (const bool bonus : {true, false}) {
    SCOPED_TRACE(bonus ? "bonus" : "regular");
    // Turned off first so that ShowHud enables the HUD afresh and it reads the flag set in
    // between.
    hud->SetActive(false);
    gm->levelManager->isBonusLevel = bonus;
    ShowHud();
    EXPECT_EQ(label->activeSelf(), bonus);
    EXPECT_EQ(current->activeSelf(), !bonus);
    EXPECT_EQ(next->activeSelf(), !bonus);
  }
}

TEST_F(MenuTest, MachineStepsRevealEachDisplayWithItsCopy) {
  // Member function pointers let one loop run all four steps, each checked for both the display
  // and its "_clone".
  const std::pair<void (computer::*)(), const char*> steps[] = {
      {&computer::Head, "head"}, {&computer::Hand, "hand"}, {&computer::Chen, "chen"},
      {&computer::Leg, "leg"}};
  // Called through a local pointer: GCC 12's -fsanitize=vptr checks the object of
  // `(member->*function)()`, when `member` is a data member of a base class, against that base
  // class instead of its own type, and stops a correct test (clang does not).
  computer* const machine = machineComputer;
  for (auto [step, name] : steps) {
    (machine->*step)();
    EXPECT_TRUE(GameObject::Find(name)) << name;
    EXPECT_TRUE(GameObject::Find(std::string(name) + "_clone")) << name;
  }
}

TEST_F(MenuTest, TheRunIsReleasedTwoSecondsAfterTheHandOverAndBeginsAtTheNextFingerDown) {
  ShowHud();
  FingerDown();  // held from before the release
  Frames(2);
  machineComputer->Starting_dude();
  // The cameras swap as soon as the hand-over is called; only the release of the run waits for the
  // delay.
  EXPECT_FALSE(gm->startCamera->gameObject().activeSelf());
  EXPECT_TRUE(gm->followCamera->gameObject().activeSelf());
  Seconds(computer::kReleaseDelay - 0.05);
  EXPECT_FALSE(gm->allow_move);
  EXPECT_FALSE(gm->level_bar->activeSelf());
  EXPECT_TRUE(gm->CheckState(GameState::Start)) << "a touch before the release does nothing";
  // Has to end before the HUD's next look at the finger: the tip is still expected here, and one
  // frame later the held finger starts the run and hides it.
  Seconds(0.05 + kFrame);
  EXPECT_TRUE(gm->allow_move);
  EXPECT_TRUE(hudPanel->Player_pos);
  for (GameObject* shown : {tip, gm->level_bar.Get(), gm->coint_bar.Get(), gm->order_frame.Get(),
                            gm->order_skin.Get()}) {
    EXPECT_TRUE(shown->activeSelf()) << shown->name;
  }
  Frames(1);
  EXPECT_TRUE(gm->CheckState(GameState::Play)) << "the finger still down starts the run";
  EXPECT_TRUE(hudPanel->hideTip);
  EXPECT_FALSE(tip->activeSelf());

  // The finger is still down and the HUD still armed by the same release, yet putting the state
  // back by hand must not start a second run.
  gm->SetState(GameState::Start);  // the run begins only once per scene load
  Frames(2);
  EXPECT_TRUE(gm->CheckState(GameState::Start));
}

// The counterpart of the held finger: nothing is pressed at the release, so the state stays at
// Start until a new press.
TEST_F(MenuTest, AnArmedHudWaitsForTheFinger) {
  ShowHud();
  Arm();
  Frames(3);
  EXPECT_TRUE(gm->CheckState(GameState::Start));
  FingerDown();
  Frames(1);
  EXPECT_TRUE(gm->CheckState(GameState::Play));
}

// A smaller scene than the menu's: a dude at the origin, a finish 100 units ahead and the bar. The
// slider's target is left unset so that a test can first check it without a finish.
class SliderTest : public FlowTest {
 protected:
  SliderTest() {
    gm = BuildHub();
    dude = world.CreateObject("Dude");
    finish = world.CreateObject("Finish");
    finish->transform().SetPosition({0, 0, 100});
    fill = world.CreateObject("Fill")->AddComponent<Image>();
    fill->fillAmount = 0;
    slider = world.CreateObject("Slider")->AddComponent<LevelSlider>();
    slider->player = dude;
    slider->fill = fill;
  }
  GameManager* gm = nullptr;
  GameObject *dude = nullptr, *finish = nullptr;
  Image* fill = nullptr;
  LevelSlider* slider = nullptr;
};

TEST_F(SliderTest, FillsOnlyInPlayAndNeverBelowZero) {
  Frames(1);
  EXPECT_FALSE(slider->once) << "no finish yet";
  // The full distance is measured once a target exists, here from 0 to 100 along Z.
  slider->target = finish;
  Frames(1);
  EXPECT_FLOAT_EQ(slider->totalDistance, 100.0f);
  // A quarter of the way: 75 of 100 units remain, so the share is 0.25, but the bar takes it only
  // after the switch to Play.
  dude->transform().SetPosition({0, 0, 25});
  Frames(1);
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.0f) << "out of Play the bar stays";
  gm->SetState(GameState::Play);
  Frames(1);
  EXPECT_NEAR(fill->fillAmount, 0.25f, 1e-5);
  // Behind the start, 150 units remain of 100, which would give a share of -0.5; the bar has to
  // stop at 0.
  dude->transform().SetPosition({0, 0, -50});
  Frames(1);
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.0f);
  gm->SetState(GameState::Completed);
  // At the finish the share would be 1, so a bar still at 0 proves that it is no longer updated.
  dude->transform().SetPosition({0, 0, 100});
  Frames(1);
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.0f) << "keeps its last value once the run is over";
}

TEST_F(SliderTest, ADudeStartingAtTheFinishGivesZeroNotNaN) {
  // Puts the finish on the dude, making the full distance 0; dividing the remaining 0 by it would
  // give NaN.
  finish->transform().SetPosition({0, 0, 0});
  slider->target = finish;
  gm->SetState(GameState::Play);
  Frames(2);
  EXPECT_FALSE(std::isnan(fill->fillAmount));
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.0f);
}

}  // namespace
}  // namespace df::game::test
