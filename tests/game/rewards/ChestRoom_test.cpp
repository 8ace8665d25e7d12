// The chest room: set-up and prize placement, picks and keys, the offer, and leaving.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRegistration.h"
#include "tests/game/dude/DudeTestKit.h"
#include "game/flow/CoinManager.h"
#include "game/rewards/ChestPanel.h"
#include "game/rewards/ChestRoomDoor.h"
#include "game/rewards/ChestUI.h"
#include "game/rewards/KeySlots.h"
#include "game/rewards/Prize.h"

namespace df::game::test {
namespace {

// A lone state without transitions: what the room and the chests write to "state" stays put as a
// plain number for the tests to read back, and no animation depends on it.
std::shared_ptr<const AnimatorController> StateController() {
  return AnimatorController::Parse(
      R"({"parameters": [{"name": "state", "type": "int"}], "states": [{"name": "Idle", "loop": true}]})",
      "state.json");
}

// Builds the template as text so that it passes through ParseTemplateFile. `coinText` refers to
// the child by its id 1, and that child starts with the text "x", which lets a test see the amount
// written over it.
Template PrizeTemplate(const std::string& type, int minRange, int maxRange, int coin) {
  const std::string text = R"({"object": {"name": ")" + type + R"(Prize", "components": [
      {"class": "Prize", "fields": {"type": ")" + type + R"(", "coinText": {"ref": 1},
       "minRange": )" + std::to_string(minRange) + R"(, "maxRange": )" + std::to_string(maxRange) +
                           R"(, "coin": )" + std::to_string(coin) + R"(}}],
      "children": [{"id": 1, "name": "Amount", "components": [{"class": "Text", "fields": {"text": "x"}}]}]}})";
  return ParseTemplateFile(text, type + "Prize.json");
}

// A room built in code on the dude's small level: `chests` chests with a normal prize of 10
// coins and a best prize of 500, three keys in a fading holder, the two offer buttons hidden.
class ChestRoomTest : public DudeTest {
 protected:
  ChestRoomTest() {
    // A function-local static is initialised once, so the components are registered once per
    // program run however many tests construct the fixture. This has to come before Build() parses
    // templates that name "Text".
    static const bool ui = (RegisterUiComponents(), true);
    (void)ui;
    // The store outlives a single world, so leftovers of an earlier test are wiped before anything
    // reads it.
    Prefs::DeleteAll();
    World::ActivationBatch batch(world);
    coins = gm->gameObject().AddComponent<CoinManager>();
    gm->coinManager = coins;
    batch.Close();
  }
  ~ChestRoomTest() override {
    SceneManager::Reset();  // forget the reload request: these tests have no scene files
    Prefs::DeleteAll();
  }

  // Everything is created and wired inside one batch, because the room needs its chests, keys and
  // prize count by the time it sets itself up and places the prizes. `chests[i]` and `buttons[i]`
  // belong to the same object. A balance the room is to show from the start goes into the store
  // before this call.
  void Build(int chestCount, int best = 1) {
    World::ActivationBatch batch(world);
    panelObject = world.CreateObject("ChestPanel");
    room = panelObject->AddComponent<ChestPanel>();
    room->bestPrizeCount = best;
    const Template normal = PrizeTemplate("Normal", 10, 11, 0);
    const Template bestPrize = PrizeTemplate("Best", 10, 11, 500);
    for (int i = 0; i < chestCount; ++i) {
      GameObject* go = world.CreateObject("Chest" + std::to_string(i), &panelObject->transform());
      auto* chest = go->AddComponent<ChestUI>();
      chest->animator = go->AddComponent<Animator>();
      chest->animator->controller = StateController();
      buttons.push_back(go->AddComponent<Button>());
      chest->container = &go->transform();
      chest->chest = world.CreateObject("Closed", &go->transform());
      chest->prizes = {{ChestUI::PrizeType::Normal, normal}, {ChestUI::PrizeType::Best, bestPrize}};
      room->chests.push_back(chest);
      chests.push_back(chest);
    }
    GameObject* holder = world.CreateObject("Keys", &panelObject->transform());
    keysFade = holder->AddComponent<FadeGroup>();
    room->keysContainer = holder;
    for (int i = 0; i < 3; ++i) {
      GameObject* key = world.CreateObject("Key" + std::to_string(i), &holder->transform());
      auto* a = key->AddComponent<Animator>();
      a->controller = StateController();
      keyAnimators.push_back(a);
      world.CreateObject("Face", &key->transform())->transform().SetLocalScale({0.4f, 0.4f, 0.4f});
      room->keys.push_back(key);
    }
    more = world.CreateObject("AdditionalKey", &panelObject->transform());
    more->SetActive(false);
    noThanks = world.CreateObject("NoThanks", &panelObject->transform());
    noThanks->SetActive(false);
    room->additionalKeyButton = more;
    room->additionalKeyText = more->AddComponent<Text>();
    buyButton = more->AddComponent<Button>();
    room->noThanksButton = noThanks;
    room->coinText = world.CreateObject("Balance", &panelObject->transform())->AddComponent<Text>();
    batch.Close();
    Frames(1);
  }

  std::vector<int> KeyStates() {
    std::vector<int> out;
    for (Animator* a : keyAnimators) out.push_back(a->GetInteger("state"));
    return out;
  }
  bool AnyUsable() {
    return std::any_of(buttons.begin(), buttons.end(), [](Button* b) { return b->interactable; });
  }
  // Picks `index` and waits until picking is possible again.
  void Pick(int index) {
    room->ChooseChest(index);
    // Long enough for the next pick but short of the reveal, so the prize of this pick is still
    // pending on return.
    Seconds(ChestPanel::kUnlockDelay + 0.05);
  }
  // Leaving the room stores 0. The default of -1 keeps a store without the entry from passing as
  // 0.
  bool Left() { return Prefs::GetInt("Key", -1) == 0; }

  CoinManager* coins = nullptr;
  GameObject* panelObject = nullptr;
  ChestPanel* room = nullptr;
  std::vector<ChestUI*> chests;
  std::vector<Button*> buttons;
  std::vector<Animator*> keyAnimators;
  FadeGroup* keysFade = nullptr;
  GameObject* more = nullptr;
  Button* buyButton = nullptr;  // on `more`
  GameObject* noThanks = nullptr;
};

struct PlacementCase {
  std::string name;
  int chests, best, expectedBest;
};

class ChestPlacement : public ChestRoomTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(ChestPlacement, PlacesTheBestPrizeInAsManyChestsAsAskedInShuffledPlaces) {
  const PlacementCase& c = GetParam();
  std::vector<int> bestAt(c.chests, 0);
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    Random::Seed(seed);
    // Build() appends to these lists, and their pointers go stale with the world, so they are
    // emptied for each set-up.
    chests.clear();
    buttons.clear();
    keyAnimators.clear();
    world.Clear();
    Build(c.chests, c.best);
    const auto& pos = room->Positions();
    ASSERT_EQ(pos.size(), static_cast<std::size_t>(c.chests));
    EXPECT_EQ(std::count(pos.begin(), pos.end(), 1), c.expectedBest);
    for (int i = 0; i < c.chests; ++i) {
      Prize* p = chests[i]->PlacedPrize();
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->type, pos[i] == 1 ? ChestUI::PrizeType::Best : ChestUI::PrizeType::Normal);
      EXPECT_FALSE(p->gameObject().activeSelf()) << "hidden until opened";
      bestAt[i] += pos[i];
    }
  }
  // A change of place can be seen just with a single best prize: with 3 in 3 chests, or none,
  // there is nothing to move. Over twelve seeds at least two places must have had it.
  if (c.expectedBest == 1) {
    EXPECT_GT(std::count_if(bestAt.begin(), bestAt.end(), [](int n) { return n > 0; }), 1)
        << "the best prize moves between set-ups";
  }
}

INSTANTIATE_TEST_SUITE_P(ChestRoom, ChestPlacement,
                         ::testing::Values(PlacementCase{"OneBestOfSix", 6, 1, 1},
                                           PlacementCase{"MoreBestThanChests", 3, 5, 3},
                                           PlacementCase{"NoBest", 4, 0, 0}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ChestRoomTest, APickSpendsTheLastKeyFirstRevealsAtOneSecondAndCountsAtTwoPointNine) {
  Prefs::SetInt("Coin", 40);
  Build(6, 0);
  EXPECT_EQ(room->coinText->text, "40");
  room->ChooseChest(2);
  EXPECT_EQ(room->KeyCount(), 2);
  EXPECT_EQ(KeyStates(), (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(chests[2]->animator->GetInteger("state"), 2);
  EXPECT_TRUE(chests[2]->IsOpenned());
  Frames(1);
  EXPECT_FALSE(AnyUsable()) << "locked while revealing";

  // Time is counted from the pick: one frame plus this wait ends just short of the unlock, the
  // next 0.05 s passes it, and the wait after that ends just past the reveal.
  Seconds(ChestPanel::kUnlockDelay - 0.05);
  EXPECT_FALSE(AnyUsable()) << "at most one pick per half second";
  Seconds(0.05);
  EXPECT_TRUE(AnyUsable());

  Seconds(ChestUI::kRevealDelay - ChestPanel::kUnlockDelay);
  Prize* p = chests[2]->PlacedPrize();
  EXPECT_TRUE(p->gameObject().activeSelf());
  EXPECT_FALSE(chests[2]->chest->activeSelf());
  // The upper end is left out of the draw, so 10 to 11 gives 10 and the sums in these tests are
  // fixed.
  EXPECT_EQ(p->coin, 10) << "minRange 10, maxRange 11";
  EXPECT_EQ(p->coinText->text, "10");
  EXPECT_EQ(room->coinText->text, "40") << "the balance waits for the count";
  Seconds(ChestUI::kCountDelay + 0.05);
  EXPECT_EQ(coins->GetTotalCoin(), 50);
  EXPECT_EQ(room->coinText->text, "50");

  // Picking an open chest, or outside the list, is ignored and costs nothing.
  const int keysLeft = room->KeyCount();
  // 2 is open already, -1 lies before the list, 6 is the first index past six chests and 99 is far
  // beyond.
  for (int index : {2, -1, 6, 99}) room->ChooseChest(index);
  EXPECT_EQ(room->KeyCount(), keysLeft);
}

TEST_F(ChestRoomTest, ThreePicksOfMoreThanThreeChestsLeadToTheOfferAndCallbackGrantsFreshKeys) {
  Build(5);
  Pick(0);
  Pick(1);
  // With this pick the keys run out and the fade begins; it is not followed by Pick()'s wait, so
  // the waits below measure from here.
  room->ChooseChest(4);
  EXPECT_EQ(room->KeyCount(), 0);
  EXPECT_EQ(KeyStates(), (std::vector<int>{1, 1, 1}));
  Seconds(ChestPanel::kKeysFadeSeconds + 0.05);
  EXPECT_FLOAT_EQ(keysFade->alpha, 0.0f);
  EXPECT_TRUE(room->keysContainer->activeSelf());
  EXPECT_FALSE(more->activeSelf());
  Seconds(ChestPanel::kOfferDelay - ChestPanel::kKeysFadeSeconds);
  EXPECT_FALSE(room->keysContainer->activeSelf());
  EXPECT_TRUE(more->activeSelf());
  EXPECT_TRUE(noThanks->activeSelf());
  // With the holder hidden, its keys are made ready for another round: states back to 0 and the
  // face from scale 0.4 to 1.
  EXPECT_EQ(KeyStates(), (std::vector<int>{0, 0, 0}));
  EXPECT_FLOAT_EQ(room->keys[0]->transform().GetChild(0)->localScale().x, 1.0f);
  EXPECT_FALSE(AnyUsable());
  room->ChooseChest(2);  // no key: ignored
  EXPECT_FALSE(chests[2]->IsOpenned());

  room->CallbackHandler();
  EXPECT_EQ(room->KeyCount(), 3);
  Frames(1);
  EXPECT_TRUE(AnyUsable()) << "choosing is possible at once";
  EXPECT_TRUE(room->keysContainer->activeSelf());
  EXPECT_FALSE(more->activeSelf());
  EXPECT_FALSE(noThanks->activeSelf());
  Seconds(ChestPanel::kKeysFadeSeconds + 0.05);
  EXPECT_FLOAT_EQ(keysFade->alpha, 1.0f);
  EXPECT_FALSE(Left());
}

// A room of `chestCount` chests with normal prizes of 10, run out of keys on a balance of
// `balance` (before the prizes), waited on until the prizes are counted and the offer shows.
class ChestKeyOffer : public ChestRoomTest {
 protected:
  // An ASSERT in a helper returns from the helper alone and needs it to be void; the calling test
  // goes on. Prizes are worth 10 each because no best one is placed, so three picks add 30 to the
  // balance.
  void Offer(int balance, int chestCount) {
    Prefs::SetInt("Coin", balance);
    Build(chestCount, 0);
    PickThree(0);
    ASSERT_TRUE(more->activeSelf());
    ASSERT_EQ(room->keyPrice, 300);
  }
  // Picks chests first, first + 1 and first + 2 and waits until the last prize is counted.
  void PickThree(int first) {
    Pick(first);
    Pick(first + 1);
    room->ChooseChest(first + 2);
    // The first two prizes were picked earlier and are due sooner, so waiting for the last one
    // covers all three.
    Seconds(ChestUI::kRevealDelay + ChestUI::kCountDelay + 0.05);
  }
};

TEST_F(ChestKeyOffer, ThreeMoreKeysCostTheirPriceInTheFrameTheyCome) {
  Offer(400, 6);
  EXPECT_EQ(room->additionalKeyText->text, "+3 KEYS FOR 300");
  // 400 and three prizes of 10 make 430, the keys take 300 and leave 130, and the other three
  // chests bring it to 160. With all six open there is nothing left to offer.
  EXPECT_EQ(coins->GetTotalCoin(), 430);
  EXPECT_TRUE(buyButton->interactable);
  room->BuyKeys();
  // No frame runs between the purchase and these checks: coins, keys and the shown balance change
  // within the call.
  EXPECT_EQ(coins->GetTotalCoin(), 130);
  EXPECT_EQ(room->KeyCount(), 3);
  EXPECT_EQ(room->coinText->text, "130");
  room->BuyKeys();  // keys in hand: nothing to buy
  EXPECT_EQ(coins->GetTotalCoin(), 130);
  PickThree(3);
  EXPECT_EQ(coins->GetTotalCoin(), 160);
  EXPECT_TRUE(room->Leaving()) << "every chest open: the room is left";
}

TEST_F(ChestKeyOffer, ASecondOfferInOneVisitShowsOnlyNoThanks) {
  // Eight chests leave two closed after six picks, so the keys run out again instead of the room
  // being left. The balance goes 430, 130, 160.
  Offer(400, 8);
  room->BuyKeys();
  PickThree(3);
  EXPECT_EQ(room->KeyCount(), 0);
  EXPECT_FALSE(more->activeSelf()) << "one purchase per visit";
  EXPECT_TRUE(noThanks->activeSelf());
  room->BuyKeys();
  EXPECT_EQ(room->KeyCount(), 0);
  EXPECT_EQ(coins->GetTotalCoin(), 160);
}

TEST_F(ChestKeyOffer, AShortBalanceGreysTheButtonAndBuysNothing) {
  Offer(200, 6);  // 230 after the three prizes, short of 300
  EXPECT_FALSE(buyButton->interactable);
  room->BuyKeys();
  EXPECT_EQ(room->KeyCount(), 0);
  EXPECT_EQ(coins->GetTotalCoin(), 230);
  EXPECT_TRUE(more->activeSelf());
}

TEST_F(ChestRoomTest, OpeningEveryChestLeavesAfterTheLastPrizeIsCountedAndClearsTheKeys) {
  Prefs::SetInt("Key", 3);
  Prefs::SetInt("Coin", 0);
  // Three chests for three keys: the third pick uses the last key and opens the last chest, so the
  // room is left without an offer.
  Build(3, 0);
  Pick(0);
  Pick(1);
  room->ChooseChest(2);
  // The room counts as leaving now, but the stored key count is not cleared until the last prize
  // is in, 2.9 s after its pick.
  Seconds(ChestPanel::kLeaveDelay + 0.05);
  EXPECT_TRUE(room->Leaving());
  EXPECT_FALSE(Left()) << "the last prize is still to be counted";
  EXPECT_FALSE(more->activeSelf());
  Seconds(ChestUI::kRevealDelay + ChestUI::kCountDelay - ChestPanel::kLeaveDelay + 0.05);
  EXPECT_EQ(coins->GetTotalCoin(), 30) << "every prize is in the balance";
  EXPECT_TRUE(Left());
}

TEST_F(ChestRoomTest, NoThanksLeavesAtOnceWhenNothingIsPendingAndLocksTheChests) {
  Prefs::SetInt("Key", 2);
  Build(4);
  room->NoThanks();
  EXPECT_TRUE(room->Leaving());
  Frames(2);
  EXPECT_TRUE(Left());
  EXPECT_FALSE(AnyUsable());
  room->ChooseChest(0);
  EXPECT_FALSE(chests[0]->IsOpenned());
}

TEST_F(ChestRoomTest, TheIdleCycleWigglesClosedChestsInTurnAndStopsAfterAPick) {
  Build(3);
  // First pass started at set-up: chest 0 now, chest 1 after 0.15 s.
  EXPECT_EQ(chests[0]->animator->GetInteger("state"), 1);
  EXPECT_EQ(chests[1]->animator->GetInteger("state"), 0);
  Seconds(ChestPanel::kIdleStep + 0.01);
  EXPECT_EQ(chests[1]->animator->GetInteger("state"), 1);
  Seconds(ChestUI::kIdleSeconds);
  EXPECT_EQ(chests[0]->animator->GetInteger("state"), 0) << "each wiggle stops after a second";
  room->ChooseChest(0);
  // Long enough for a whole pass over three chests and the last wiggle, 0.45 + 1 + 0.1 s. Chest 0
  // is left out of the loop because its state now tells that it is open.
  Seconds(ChestPanel::kIdleStep * 3 + ChestUI::kIdleSeconds + 0.1);
  for (int i = 1; i < 3; ++i) EXPECT_EQ(chests[i]->animator->GetInteger("state"), 0) << i;
}

// The level-complete panel's door into the room: a key per won level, the room at three.
class ChestRoomDoorTest : public ChestRoomTest {
 protected:
  // Both panels start hidden: a win is noticed when the first is shown, and the second is a bare
  // object, whose activation is all the door tests look at.
  ChestRoomDoorTest() {
    World::ActivationBatch batch(world);
    complete = world.CreateObject("LevelCompletePanel");
    complete->SetActive(false);
    door = complete->AddComponent<ChestRoomDoor>();
    chestPanel = world.CreateObject("ChestPanelObject");
    chestPanel->SetActive(false);
    panels->levelCompletePanel = complete;
    panels->chestPanel = chestPanel;
    batch.Close();
  }
  // Shows the level-complete panel as a won level does.
  void Win() {
    // Hidden first so that each call is a fresh showing, even when the panel was left on screen.
    complete->SetActive(false);
    complete->SetActive(true);
    Frames(1);
  }
  GameObject* complete = nullptr;
  GameObject* chestPanel = nullptr;
  ChestRoomDoor* door = nullptr;
};

TEST_F(ChestRoomDoorTest, EachWinEarnsAKeyAndTheThirdOpensTheRoomInsteadOfTheReplay) {
  Win();
  EXPECT_EQ(Prefs::GetInt("Key", 0), 1);
  Win();
  EXPECT_EQ(Prefs::GetInt("Key", 0), 2);
  door->Continue();  // two keys: the plain replay
  Frames(2);
  EXPECT_FALSE(chestPanel->activeSelf());
  SceneManager::Reset();

  Win();
  EXPECT_EQ(Prefs::GetInt("Key", 0), 3);
  Win();  // a panel left without pressing on (the program quit on it)
  EXPECT_EQ(Prefs::GetInt("Key", 0), 3) << "keys are held up to the room's three";
  door->Continue();
  // Read before a frame has run: the keys are gone with the press itself, so a quit straight after
  // it cannot keep them.
  EXPECT_EQ(Prefs::GetInt("Key", -1), 0) << "the keys are spent as the room opens";
  door->Continue();  // a second press changes nothing
  Frames(2);
  EXPECT_TRUE(chestPanel->activeSelf());
  EXPECT_FALSE(complete->activeSelf());
}

TEST_F(ChestRoomDoorTest, AQuitInsideTheRoomLeavesNoKeysForASecondRoom) {
  Prefs::SetInt("Key", 2);
  Win();
  door->Continue();
  Frames(2);
  ASSERT_TRUE(chestPanel->activeSelf());
  // The program quits inside the room: the next start is a fresh scene on the same store.
  SceneManager::Reset();
  // Hiding the panel while keeping the store gives what a restart would: the 0 written on entry,
  // from which this win counts 1.
  chestPanel->SetActive(false);
  Win();
  EXPECT_EQ(Prefs::GetInt("Key", 0), 1);
  door->Continue();
  Frames(2);
  EXPECT_FALSE(chestPanel->activeSelf()) << "one key: the plain replay";
}

TEST_F(ChestRoomDoorTest, ADamagedNegativeKeyCountStartsAgainFromNone) {
  // Counting on from -40 would store -39; the count is brought up to 0 before the key is added.
  Prefs::SetInt("Key", -40);
  Win();
  EXPECT_EQ(Prefs::GetInt("Key", 0), 1);
}

}  // namespace
}  // namespace df::game::test

namespace df::game::test {
namespace {

// The key slots follow the stored "Key" after each frame: the earned ones filled, the note
// about the room shown only once enough keys are held, and a count out of range (a spoilt or
// hand-edited store) fills none or all rather than overrunning.
TEST_F(ChestRoomTest, KeySlotsShowTheHeldKeysAndAnnounceTheRoomOnceThreeAreHeld) {
  GameObject* row = world.CreateObject("Keys");
  auto* slots = row->AddComponent<KeySlots>();
  std::vector<GameObject*> full;
  for (const char* name : {"Full1", "Full2", "Full3"}) {
    full.push_back(world.CreateObject(name, &row->transform()));
    slots->full.emplace_back(full.back());
  }
  GameObject* ready = world.CreateObject("Ready", &row->transform());
  slots->ready = ready;
  struct Case {
    int stored;
    int filled;
    bool note;
  };
  // One row runs through the cases in turn, so slots have to empty as well as fill: from 3 held
  // keys to -4 all three go dark, and 7 fills them again without reaching for a fourth.
  for (const Case& c : {Case{0, 0, false}, Case{1, 1, false}, Case{2, 2, false}, Case{3, 3, true},
                        Case{-4, 0, false}, Case{7, 3, true}}) {
    SCOPED_TRACE(c.stored);
    Prefs::SetInt("Key", c.stored);
    Frames(1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(full[i]->activeSelf(), i < c.filled) << "slot " << i;
    EXPECT_EQ(ready->activeSelf(), c.note);
  }
}

}  // namespace
}  // namespace df::game::test
