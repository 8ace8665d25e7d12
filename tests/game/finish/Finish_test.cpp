// The finish line's walk-in, indicator and judging, the reaction steps that reveal the icons and
// end the level, and the status icons.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/scene/Assets.h"
#include "engine/services/DollyCart.h"
#include "engine/services/SplinePath.h"
#include "tests/game/dude/DudeTestKit.h"
#include "game/dude/Order.h"
#include "game/finish/Emoji_Dude.h"
#include "engine/ui/Text.h"
#include "game/finish/StatusCheck.h"
#include "game/finish/VerdictCount.h"
#include "game/finish/WInner.h"

namespace df::game::test {
namespace {

using Status = StatusCheck::Status;

// The dude's small level (DudeTest) plus a finish: the trigger 3 units ahead of the dude, the
// machine's spot 6 units ahead, the indicator above the spot, the four icons (Sad, with two
// pictures each), the emotion display, the judging camera and its cart, an order, and the
// level-complete panel.
class FinishTest : public DudeTest {
 protected:
  FinishTest() {
    Assets::SetRoot(DF_ASSETS_DIR);
    Ground();
    World::ActivationBatch batch(world);
    GameObject* finish = world.CreateObject("Finish");
    finish->transform().SetPosition({0, 1, 3});
    trigger = finish->AddComponent<BoxCollider>();
    trigger->SetSize({8, 4, 0.5f});
    trigger->SetIsTrigger(true);
    winner = finish->AddComponent<WInner>();
    winner->move_target = &Place("Spot", {0, 0, 6})->transform();
    indicator = Place("Indicator", {0, 5, 6});
    winner->inder = &indicator->transform();
    winner->inder_pos = &Place("IndicatorStop", {0, 1, 6})->transform();
    hold = Place("Hold", {0, -3, 6})->AddComponent<BoxCollider>();
    hold->SetEnabled(false);
    winner->boxCollider_dude = hold;
    winner->speed = 5.0f;
    winner->speed_01 = 10.0f;

    for (auto [slot, name] : {std::pair{&GameManager::sda_leg, "Legs"}, {&GameManager::sda_hand, "Hands"},
                              {&GameManager::sda_chen, "Body"}, {&GameManager::sda_head, "Head"}}) {
      GameObject* go = Place(name, {0, 0, 0});
      go->AddComponent<MeshRenderer>()->mesh = Mesh::Primitive(MeshKind::Plane);
      auto* icon = go->AddComponent<StatusCheck>();
      icon->status = Status::Sad;
      icon->images = {happy, sad};
      gm->*slot = icon;
    }
    GameObject* emotion = Place("Emotion", {0, 0, 0});
    emotsi = emotion->AddComponent<Animator>();
    emotsi->controller = AnimatorController::Parse(
        R"({"parameters": [{"name": "emo", "type": "bool"}], "states": [{"name": "Idle", "loop": true}]})",
        "emotion.json");
    gm->emotsi = emotsi;

    GameObject* judging = Place("JudgingCamera", {0, 0, 0});
    judging->SetActive(false);
    gm->followCamera02 = judging->AddComponent<FollowCamera>();
    GameObject* track = Place("Track", {0, 0, 0});
    auto* path = track->AddComponent<SplinePath>();
    GameObject* cartObject = Place("Cart", {0, 0, 0});
    cart = cartObject->AddComponent<DollyCart>();
    cart->path = path;
    gm->dollyCart = cart;
    gm->player = player;

    complete = Place("LevelCompletePanel", {0, 0, 0});
    complete->SetActive(false);
    panels->levelCompletePanel = complete;

    order = Place("Order", {0, 0, 0})->AddComponent<Order>();
    batch.Close();
    SetOrder("B");
  }

  GameObject* Place(const char* name, Vec3 at) {
    GameObject* go = world.CreateObject(name);
    go->transform().SetPosition(at);
    return go;
  }
  void SetOrder(const std::string& letter) {
    order->Leg_Mat = order->Hand_Mat = order->Body_Mat = letter;
    order->Leg_Type = order->Hand_Type = "thin";
  }
  void SetDude(const std::string& leg, const std::string& hand, const std::string& body,
               const std::string& head) {
    player->Leg_Mat = leg;
    player->Hand_Mat = hand;
    player->Body_Mat = body;
    player->Head_Mat = head;
  }
  // Moves the dude into the trigger and runs physics steps until the verdict (at most 5 s).
  void RunToVerdict() {
    dude->transform().SetPosition({0, 1, 3});
    for (int i = 0; i < 250 && !winner->point_star; ++i) Steps(1);
  }
  std::vector<Status> Icons() const {
    return {gm->sda_leg->status, gm->sda_hand->status, gm->sda_chen->status, gm->sda_head->status};
  }

  std::shared_ptr<const Texture> happy = Texture::Solid({0, 1, 0, 1});
  std::shared_ptr<const Texture> sad = Texture::Solid({1, 0, 0, 1});
  BoxCollider* trigger = nullptr;
  BoxCollider* hold = nullptr;
  WInner* winner = nullptr;
  GameObject* indicator = nullptr;
  Animator* emotsi = nullptr;
  DollyCart* cart = nullptr;
  GameObject* complete = nullptr;
  Order* order = nullptr;
};

struct JudgeCase {
  const char* name;
  const char* order;
  const char* leg;
  const char* hand;
  const char* body;
  const char* head;
  std::vector<Status> icons;  // legs, hands, body, head
  float points;
};

constexpr Status H = Status::Happy;
constexpr Status S = Status::Sad;

class Judging : public FinishTest, public ::testing::WithParamInterface<JudgeCase> {};

TEST_P(Judging, ScoresMatchingLettersAndWinsFromThree) {
  const JudgeCase& c = GetParam();
  SetOrder(c.order);
  SetDude(c.leg, c.hand, c.body, c.head);
  // Types never count: the dude wears fat parts, the order asks for thin ones.
  player->hand_fat = true;
  player->hand_thin = false;
  OpenTrace();
  RunToVerdict();
  ASSERT_TRUE(winner->point_star);
  EXPECT_FLOAT_EQ(winner->point, c.points);
  EXPECT_EQ(Icons(), c.icons);
  const bool won = c.points >= 3.0f;
  EXPECT_EQ(gm->win, won);
  EXPECT_EQ(gm->lose, !won);
  EXPECT_TRUE(emotsi->GetBool("emo"));
  EXPECT_TRUE(hold->enabled());
  const auto verdicts = TraceEvents("verdict");
  ASSERT_EQ(verdicts.size(), 1u);
  EXPECT_EQ(verdicts[0]["point"], c.points);
  EXPECT_EQ(verdicts[0]["win"], won);
}

INSTANTIATE_TEST_SUITE_P(
    Finish, Judging,
    ::testing::Values(
        JudgeCase{"FourOfFour", "B", "B", "B", "B", "B", {H, H, H, H}, 4},
        JudgeCase{"ThreeWin", "B", "B", "B", "B", "", {H, H, H, S}, 3},
        JudgeCase{"TwoLose", "B", "B", "B", "A", "A", {H, H, S, S}, 2},
        JudgeCase{"OneLose", "B", "", "A", "C", "B", {S, S, S, H}, 1},
        JudgeCase{"NoneLose", "B", "A", "A", "A", "A", {S, S, S, S}, 0},
        // The head is judged against the order's body letter, whatever the dude's body wears.
        JudgeCase{"HeadAgainstTheOrderLetter", "C", "C", "C", "A", "C", {H, H, S, H}, 3},
        JudgeCase{"LettersAreCaseSensitive", "B", "b", "b", "B", "b", {S, S, H, S}, 1},
        // Without an order every letter is empty; nothing empty counts as a match.
        JudgeCase{"NoOrderNoPoints", "", "", "", "", "", {S, S, S, S}, 0}),
    [](const ::testing::TestParamInfo<JudgeCase>& info) { return std::string(info.param.name); });

TEST_F(FinishTest, EntryEndsTheRunAndTheWalkInArrivesByHorizontalDistanceWhileFalling) {
  camera->lookAt = &indicator->transform();
  // A body of another tag changes nothing.
  GameObject* crate = world.CreateObject("Crate");
  crate->tag = "Untagged";
  crate->AddComponent<Rigidbody>()->useGravity = false;
  crate->AddComponent<BoxCollider>();
  crate->transform().SetPosition({0, 1, 3});
  Steps(2);
  EXPECT_FALSE(gm->CheckState(GameState::Completed));
  EXPECT_FALSE(winner->target.Get());

  // The dude enters high above the ground: gravity on, it falls while walked in.
  dude->transform().SetPosition({1.0f, 3.0f, 3.0f});
  Steps(1);
  EXPECT_TRUE(gm->CheckState(GameState::Completed));
  EXPECT_TRUE(rb->useGravity);
  EXPECT_EQ(winner->target.Get(), &dude->transform());
  EXPECT_EQ(camera->follow.Get(), &dude->transform());
  EXPECT_EQ(camera->lookAt.Get(), nullptr);
  EXPECT_EQ(OnAll("stand"), Five(false));

  const Vec3 spot = winner->move_target->position();
  int steps = 0;
  while (winner->target.Get() && steps < 200) {
    Steps(1);
    ++steps;
  }
  const Vec3 at = dude->transform().position();
  EXPECT_LT(glm::distance(Vec2(at.x, at.z), Vec2(spot.x, spot.z)), WInner::kArriveDistance);
  // 3.2 units at 5 per second: about 0.64 s, not delayed by the fall.
  EXPECT_NEAR(steps * Time::kFixedStep, 0.64f, 0.05f);
  EXPECT_TRUE(winner->inder_start || winner->point_star);
  EXPECT_EQ(OnAll("zagwar"), Five(true));
  EXPECT_EQ(OnAll("stand_crawl"), Five(false));
  EXPECT_FALSE(camera->gameObject().activeSelf());
  EXPECT_TRUE(gm->followCamera02->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(cart->speed, WInner::kDollySpeed);
}

TEST_F(FinishTest, ALeglessDudeCrawlsInAndAnIndicatorAlreadyInPlaceJudgesInTheArrivalStep) {
  player->no_leg = true;
  indicator->transform().SetPosition(winner->inder_pos->position());
  dude->transform().SetPosition({0, 1, 3});
  bool sameStep = true;
  for (int i = 0; i < 200 && !winner->point_star; ++i) {
    const bool walking = winner->target.Get() != nullptr || i == 0;
    Steps(1);
    if (!winner->target.Get() && !winner->point_star && walking) sameStep = false;
  }
  EXPECT_TRUE(sameStep) << "no step between the arrival and the verdict";
  EXPECT_TRUE(winner->point_star);
  EXPECT_EQ(OnAll("stand_crawl"), Five(true));
  EXPECT_EQ(OnAll("zagwar"), Five(false));
}

// The reaction steps, driven by hand as the reaction animation's events drive them.
class ReactionTest : public FinishTest {
 protected:
  ReactionTest() {
    World::ActivationBatch batch(world);
    reactions = emotsi->gameObject().AddComponent<Emoji_Dude>();
    for (auto [slot, name] : {std::pair{&Emoji_Dude::head, "HeadDisplay"}, {&Emoji_Dude::chen, "BodyDisplay"},
                              {&Emoji_Dude::hand, "HandDisplay"}, {&Emoji_Dude::leg, "LegDisplay"}}) {
      GameObject* go = Place(name, {0, 0, 0});
      go->SetActive(false);
      reactions->*slot = go;
    }
    figure = Place("LoseFigure", {0, 0, 0});
    figure->SetActive(false);
    player->Inst_Dude = figure;
    for (auto [slot, name] : {std::pair{&Player::a_head_ins, "HeadA"}, {&Player::b_head_ins, "HeadB"},
                              {&Player::c_head_ins, "HeadC"}, {&Player::d_head_ins, "HeadD"},
                              {&Player::part_01, "Crown"},
                              {&Player::part_02, "Glow"}}) {
      GameObject* go = world.CreateObject(name, &figure->transform());
      go->SetActive(false);
      player->*slot = go;
    }
    for (auto slot : {&Player::chen_ins, &Player::gar_01_ins, &Player::gar_02_ins, &Player::hol_01_ins,
                      &Player::hol_02_ins}) {
      auto* r = world.CreateObject("Piece", &figure->transform())->AddComponent<MeshRenderer>();
      r->material().mainTexture = sceneLook;
      player->*slot = r;
    }
    batch.Close();
  }
  std::shared_ptr<const Texture> Picture(Ref<StatusCheck> GameManager::*icon) const {
    return (gm->*icon)->GetComponent<MeshRenderer>()->renderedMaterial().mainTexture;
  }

  Emoji_Dude* reactions = nullptr;
  GameObject* figure = nullptr;
  std::shared_ptr<const Texture> sceneLook = Texture::Solid({0.5f, 0.5f, 0.5f, 1});
};

TEST_F(ReactionTest, EachStepShowsItsDisplayAndTurnsOnlyItsIconAfterTheVerdict) {
  SetDude("B", "A", "B", "B");
  RunToVerdict();
  // The verdict wrote the statuses; the pictures wait for the steps.
  EXPECT_EQ(Icons(), (std::vector<Status>{H, S, H, H}));
  EXPECT_EQ(Picture(&GameManager::sda_head), nullptr);
  reactions->Head();
  EXPECT_TRUE(reactions->head->activeSelf());
  EXPECT_EQ(Picture(&GameManager::sda_head), happy);
  EXPECT_EQ(Picture(&GameManager::sda_hand), nullptr);
  reactions->Hand();
  EXPECT_EQ(Picture(&GameManager::sda_hand), sad);
  EXPECT_FALSE(reactions->leg->activeSelf());
}

TEST_F(ReactionTest, AWinKeepsCompletedAndOpensTheLevelCompletePanelAfterOneSecond) {
  SetDude("B", "B", "B", "A");
  RunToVerdict();
  ASSERT_TRUE(gm->win);
  reactions->End_Light();
  EXPECT_TRUE(player->part_01->activeSelf());
  EXPECT_TRUE(player->part_02->activeSelf());
  EXPECT_FALSE(figure->activeSelf());
  Seconds(Emoji_Dude::kWinPanelDelay - 0.05);
  EXPECT_TRUE(hud->activeSelf());
  EXPECT_FALSE(complete->activeSelf());
  Seconds(0.1);
  EXPECT_FALSE(hud->activeSelf());
  EXPECT_TRUE(complete->activeSelf());
  EXPECT_FALSE(gameOver->activeSelf());
  EXPECT_TRUE(gm->CheckState(GameState::Completed));
}

TEST_F(ReactionTest, ALossShowsTheDressedFigureSetsGameOverAndOpensItsPanelAfterAQuarterMore) {
  // Legs B, hands A, no body letter; head B worn.
  SetDude("B", "A", "", "B");
  player->head_b = true;
  RunToVerdict();
  ASSERT_TRUE(gm->lose);
  OpenTrace();
  reactions->End_Light();
  EXPECT_TRUE(figure->activeSelf());
  for (Animator* a : animators) EXPECT_FALSE(a->gameObject().activeSelf());
  EXPECT_FALSE(player->a_head_ins->activeSelf());
  EXPECT_TRUE(player->b_head_ins->activeSelf());
  EXPECT_FALSE(player->c_head_ins->activeSelf());
  auto look = [](const Ref<MeshRenderer>& r) { return r->renderedMaterial().mainTexture; };
  EXPECT_EQ(look(player->hol_01_ins), letterB);
  EXPECT_EQ(look(player->hol_02_ins), letterB);
  EXPECT_EQ(look(player->gar_01_ins), letterA);
  EXPECT_EQ(look(player->gar_02_ins), letterA);
  EXPECT_EQ(look(player->chen_ins), sceneLook);
  EXPECT_FALSE(player->part_01->activeSelf());
  EXPECT_TRUE(gm->CheckState(GameState::GameOver));
  const auto states = TraceEvents("state");
  ASSERT_EQ(states.size(), 1u) << "a level lost at the judging is traced as GameOver";
  EXPECT_EQ(states[0]["state"], "GameOver");

  Frames(1);
  EXPECT_FALSE(hud->activeSelf()) << "the HUD goes at once";
  Seconds(Emoji_Dude::kLosePanelDelay - 0.05);
  EXPECT_FALSE(gameOver->activeSelf());
  Seconds(0.1);
  EXPECT_TRUE(gameOver->activeSelf());
  EXPECT_FALSE(complete->activeSelf());
}

// The figure wears the head the dude wore, and only that one: the last of two head gates,
// the starting head when no head gate was taken, none once a magnet took the head. A lettered
// part shows its texture in its own colours.
struct WornHead {
  const char* name;
  bool a, b, c;      // head flags the gates set (they are never cleared)
  const char* worn;  // Head_Mat
  bool noHead;
  Ref<GameObject> Player::*shown;  // nullptr: no head
};

class LoseFigureHead : public ReactionTest, public ::testing::WithParamInterface<WornHead> {};

TEST_P(LoseFigureHead, ShowsOnlyTheHeadTheDudeWears) {
  const WornHead& c = GetParam();
  SetDude("A", "A", "C", c.worn);
  player->head_a = c.a;
  player->head_b = c.b;
  player->head_c = c.c;
  player->no_head = c.noHead;
  player->chen_ins->material().color = {0.8f, 0.9f, 1.0f, 1};  // the shirt's plain colour
  RunToVerdict();
  ASSERT_TRUE(gm->lose);
  reactions->End_Light();
  for (auto head : {&Player::a_head_ins, &Player::b_head_ins, &Player::c_head_ins, &Player::d_head_ins}) {
    EXPECT_EQ((player->*head)->activeSelf(), head == c.shown);
  }
  EXPECT_EQ(player->chen_ins->renderedMaterial().color, Vec4(1, 1, 1, 1)) << "not tinted by its plain colour";
}

INSTANTIATE_TEST_SUITE_P(
    Heads, LoseFigureHead,
    ::testing::Values(WornHead{"OneGate", false, true, false, "B", false, &Player::b_head_ins},
                      WornHead{"SecondGateReplacedTheFirst", true, true, false, "A", false, &Player::a_head_ins},
                      WornHead{"NoGateKeepsTheStartingHead", false, false, false, "", false, &Player::d_head_ins},
                      WornHead{"MagnetTookIt", false, false, true, "", true, nullptr}),
    [](const ::testing::TestParamInfo<WornHead>& info) { return std::string(info.param.name); });

TEST_F(ReactionTest, ALossWithoutHandsShowsAFigureWithoutHands) {
  SetDude("A", "", "C", "A");
  player->no_hand = true;  // a magnet took them
  RunToVerdict();
  ASSERT_TRUE(gm->lose);
  reactions->End_Light();
  EXPECT_FALSE(player->gar_01_ins->enabled());
  EXPECT_FALSE(player->gar_02_ins->enabled());
  EXPECT_TRUE(player->hol_01_ins->enabled());
}

TEST_F(ReactionTest, TheClosingStepBeforeAnyVerdictDoesNothing) {
  reactions->End_Light();
  Seconds(1.5);
  EXPECT_TRUE(hud->activeSelf());
  EXPECT_FALSE(complete->activeSelf());
  EXPECT_FALSE(gameOver->activeSelf());
  EXPECT_FALSE(figure->activeSelf());
  EXPECT_TRUE(gm->CheckState(GameState::Start));
}

TEST_F(ReactionTest, TheScenesReactionAnimationRevealsEveryIconThenEndsTheLevel) {
  emotsi->controller = AnimatorController::Load("anim/emoji_dude.json");
  SetDude("B", "B", "B", "B");
  RunToVerdict();
  ASSERT_TRUE(gm->win);
  Seconds(4.0);
  for (auto icon : {&GameManager::sda_head, &GameManager::sda_chen, &GameManager::sda_hand,
                    &GameManager::sda_leg}) {
    EXPECT_EQ(Picture(icon), happy);
  }
  EXPECT_TRUE(complete->activeSelf());
}

// The count on screen follows the reveals, not the verdict: hidden until the first icon
// shows, then the matches among the icons shown so far, coloured by the outcome once all
// four are out.
TEST_F(ReactionTest, TheCountGrowsAsTheIconsAreRevealedAndTakesTheOutcomesColour) {
  GameObject* holder = Place("Count", {0, 0, 0});
  auto* count = holder->AddComponent<VerdictCount>();
  GameObject* bar = world.CreateObject("Bar", &holder->transform());
  bar->SetActive(false);
  count->bar = bar;
  count->text = world.CreateObject("Text", &bar->transform())->AddComponent<Text>();
  SetDude("B", "A", "B", "A");  // legs and body fit, hands and head do not: 2 of 4
  RunToVerdict();
  ASSERT_TRUE(gm->lose);
  Frames(1);
  EXPECT_FALSE(bar->activeSelf()) << "nothing is counted before an icon is shown";

  struct Step {
    void (Emoji_Dude::*reveal)();
    const char* caption;
  };
  // Called through a local pointer, as in the menu's machine-step test: GCC 12's
  // -fsanitize=vptr checks the object of `(member->*function)()` at the wrong address when
  // `member` is a data member of the fixture's base class.
  Emoji_Dude* const shown = reactions;
  for (const Step& step : {Step{&Emoji_Dude::Head, "0 of 4 \u2014 needed 3"}, Step{&Emoji_Dude::Chen, "1 of 4 \u2014 needed 3"},
                           Step{&Emoji_Dude::Hand, "1 of 4 \u2014 needed 3"}}) {
    (shown->*step.reveal)();
    Frames(1);
    EXPECT_TRUE(bar->activeSelf());
    EXPECT_EQ(count->text->text, step.caption);
    EXPECT_EQ(count->text->color, count->countingColor);
  }
  reactions->Leg();
  Frames(1);
  EXPECT_EQ(count->text->text, "2 of 4 \u2014 needed 3");
  EXPECT_EQ(count->text->color, count->loseColor) << "a 2 of 4 reads as the loss it is";
  EXPECT_EQ(VerdictCount::Caption(3), "3 of 4 \u2014 needed 3");
}

TEST(StatusCheckTest, PicksThePictureOfItsStatusAndKeepsItForAnyOtherValue) {
  World world;
  GameObject* go = world.CreateObject("Icon");
  auto* renderer = go->AddComponent<MeshRenderer>();
  auto* icon = go->AddComponent<StatusCheck>();
  const auto happy = Texture::Solid({0, 1, 0, 1});
  const auto sad = Texture::Solid({1, 0, 0, 1});
  icon->images = {happy, sad};
  EXPECT_EQ(icon->status, StatusCheck::Status::Happy) << "a fresh icon is happy";
  icon->status = StatusCheck::Status::Sad;
  icon->ChangeStatus();
  EXPECT_EQ(renderer->renderedMaterial().mainTexture, sad);
  icon->status = static_cast<StatusCheck::Status>(7);
  icon->ChangeStatus();
  EXPECT_EQ(renderer->renderedMaterial().mainTexture, sad);
  icon->status = StatusCheck::Status::Happy;
  icon->images.resize(1);
  icon->ChangeStatus();
  EXPECT_EQ(renderer->renderedMaterial().mainTexture, happy);
  world.Clear();
}

}  // namespace
}  // namespace df::game::test
