// The customer order: the draw (one build for hands and legs, one letter for every part), the
// display it shows and textures, the HUD card, MyInstance across a reload, and the trace.
#include <map>
#include <set>
#include <string>
#include <utility>

#include "DudeTestKit.h"
#include "engine/core/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/dude/Order.h"

namespace df::game::test {
namespace {

// Every display renderer's field, by name, with the clone's beside it.
const char* const kDisplayNames[] = {
    "head_a",       "head_b",       "head_c",         "head_d",         "thin_leg_01",
    "thin_leg_02",  "muscle_leg_01", "muscle_leg_02", "fat_leg_01",     "fat_leg_02",
    "thin_hand_01", "thin_hand_02", "fat_hand_01",    "fat_hand_02",    "muscle_hand_01",
    "muscle_hand_02", "chen",       "fat_chen",       "hvzvv"};

// MakeOrder builds one order with its whole display and card, and the draw has been made by the
// time it returns, so the tests only read results: the order's fields, and the pieces by name
// through Shown and Look. The map and the card pointers belong to the latest order, so read them
// before that order is destroyed.
class OrderTest : public DudeTest {
 protected:
  // An order whose display is a hidden object per renderer, named as its field, plus a card.
  Order* MakeOrder(std::uint64_t seed) {
    // Seeded before the batch closes, because closing it is what runs the draw. Seeding later
    // would leave the draw to the generator's earlier state, and the same seed would no longer
    // give the same order.
    Random::Seed(seed);
    World::ActivationBatch batch(world);
    GameObject* go = world.CreateObject("Order");
    auto* order = go->AddComponent<Order>();
    order->A_texture = letterA;
    order->B_texture = letterB;
    order->C_texture = letterC;
    // The rows must stay in the order of kDisplayNames, since index i picks both the fields and
    // the object names. With two rows swapped, Shown would report on a different renderer than the
    // one asked for.
    const std::pair<Ref<MeshRenderer>*, Ref<MeshRenderer>*> fields[] = {
        {&order->head_a, &order->head_a_clone}, {&order->head_b, &order->head_b_clone},
        {&order->head_c, &order->head_c_clone}, {&order->head_d, &order->head_d_clone},
        {&order->thin_leg_01, &order->thin_leg_01_clone},
        {&order->thin_leg_02, &order->thin_leg_02_clone},
        {&order->muscle_leg_01, &order->muscle_leg_01_clone},
        {&order->muscle_leg_02, &order->muscle_leg_02_clone},
        {&order->fat_leg_01, &order->fat_leg_01_clone},
        {&order->fat_leg_02, &order->fat_leg_02_clone},
        {&order->thin_hand_01, &order->thin_hand_01_clone},
        {&order->thin_hand_02, &order->thin_hand_02_clone},
        {&order->fat_hand_01, &order->fat_hand_01_clone},
        {&order->fat_hand_02, &order->fat_hand_02_clone},
        {&order->muscle_hand_01, &order->muscle_hand_01_clone},
        {&order->muscle_hand_02, &order->muscle_hand_02_clone},
        {&order->chen, &order->chen_clone}, {&order->fat_chen, &order->fat_chen_clone},
        {&order->hvzvv, &order->hvzvv_clone}};
    display.clear();
    for (std::size_t i = 0; i < std::size(fields); ++i) {
      // Each pass makes two objects: at i = 4 they are "thin_leg_01" and "thin_leg_01_clone", each
      // wired to the field of the same name.
      for (auto [field, suffix] : {std::pair{fields[i].first, ""}, {fields[i].second, "_clone"}}) {
        GameObject* piece = world.CreateObject(std::string(kDisplayNames[i]) + suffix, &go->transform());
        // Hidden from the start, so a piece found active later was switched on by the order.
        piece->SetActive(false);
        auto* r = piece->AddComponent<MeshRenderer>();
        // A known starting texture tells the pieces that were given the letter from the heads,
        // which must keep this one.
        r->material().mainTexture = pieceLook;
        *field = r;
        display[piece->name] = r;
      }
    }
    cardLetter = world.CreateObject("CardLetter", &go->transform())->AddComponent<Image>();
    order->cardLetter = {cardLetter};
    // The place in the list counts, not the object's name: the display test pairs icon i with
    // Order::kBuilds[i].
    for (const char* icon : {"Thin", "Fat", "Muscle"}) {
      order->cardBuildIcons.emplace_back(world.CreateObject(icon, &go->transform()));
    }
    cardBuild = world.CreateObject("CardBuild", &go->transform())->AddComponent<Text>();
    order->cardBuild = cardBuild;
    // Not hidden here, unlike the pieces, so the later check that it is inactive depends on the
    // order switching it off.
    cardUnknown = world.CreateObject("CardUnknown", &go->transform());
    order->cardUnknown = cardUnknown;
    // Creation happens when the batch closes: the fields are wired by then, as a scene's are.
    batch.Close();
    return order;
  }
  // The lookup uses at(), which throws for a name that is not in the map, so a misspelt name fails
  // the test instead of passing as a hidden piece.
  bool Shown(const std::string& name) { return display.at(name)->gameObject().activeSelf(); }
  std::shared_ptr<const Texture> Look(const std::string& name) {
    return display.at(name)->material().mainTexture;
  }

  std::map<std::string, MeshRenderer*> display;
  Image* cardLetter = nullptr;
  Text* cardBuild = nullptr;
  GameObject* cardUnknown = nullptr;
};

// Nine pairs come from three builds times three letters. With an even draw, 200 seeds give each
// pair about 22 chances to turn up.
TEST_F(OrderTest, EveryDrawIsOneBuildAndOneLetterAndAllNineOccur) {
  std::set<std::pair<std::string, std::string>> seen;
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    Order* order = MakeOrder(seed);
    ASSERT_TRUE(order->Now_Play);
    EXPECT_EQ(order->Leg_Type, order->Hand_Type);
    EXPECT_EQ(order->Leg_Mat, order->Body_Mat);
    EXPECT_EQ(order->Hand_Mat, order->Body_Mat);
    // The cast drops any fraction, so comparing the value back with the float catches one: 1.5
    // would become 1 and fail. The range checks are ASSERTs because build and letter index the
    // arrays below, and a bad value must stop the test before that read.
    const int build = static_cast<int>(order->ra_body);
    const int letter = static_cast<int>(order->ra_mesh);
    ASSERT_EQ(order->ra_body, static_cast<float>(build)) << "whole numbers";
    ASSERT_GE(build, 0);
    ASSERT_LT(build, 3);
    ASSERT_GE(letter, 0);
    ASSERT_LT(letter, 3);
    EXPECT_EQ(order->Leg_Type, Order::kBuilds[build]);
    EXPECT_EQ(order->Body_Mat, Order::kLetters[letter]);
    seen.insert({order->Leg_Type, order->Body_Mat});
    world.DestroyImmediate(&order->gameObject());
  }
  // The set drops repeats, so its size is the number of different pairs drawn.
  EXPECT_EQ(seen.size(), 9u);
}

// For each build: what the two displays show, and that every piece wears the letter.
TEST_F(OrderTest, DisplayShowsTheBuildAndTheHeadAndTexturesEveryPiece) {
  // Heads are left out because they follow the letter, not the build. "hvzvv" shows for every
  // build, while "chen" gives way to "fat_chen" for the fat one.
  const std::map<std::string, std::set<std::string>> shownByBuild = {
      {"thin", {"thin_hand_01", "thin_hand_02", "thin_leg_01", "thin_leg_02", "chen", "hvzvv"}},
      {"fat", {"fat_hand_01", "fat_hand_02", "fat_leg_01", "fat_leg_02", "fat_chen", "hvzvv"}},
      {"muscle",
       {"muscle_hand_01", "muscle_hand_02", "muscle_leg_01", "muscle_leg_02", "chen", "hvzvv"}}};
  std::set<std::string> builds;
  // Stops as soon as all three builds have been checked. The seed limit ends the loop if a build
  // never comes up, and the count after the loop then fails.
  for (std::uint64_t seed = 1; builds.size() < 3 && seed < 100; ++seed) {
    Order* order = MakeOrder(seed);
    builds.insert(order->Leg_Type);
    // The letter index picks the head: ra_mesh 1 gives 'b' and so "head_b". The index stays below
    // 3, so "head_d" is never expected to show.
    std::string head = "head_" + std::string(1, static_cast<char>('a' + order->ra_mesh));
    const auto letterLook = player->LetterTexture(order->Body_Mat);
    for (const char* base : kDisplayNames) {
      for (const std::string& name : {std::string(base), std::string(base) + "_clone"}) {
        const bool isHead = std::string_view(base).starts_with("head_");
        const bool want = isHead ? std::string(base) == head : shownByBuild.at(order->Leg_Type).contains(base);
        EXPECT_EQ(Shown(name), want) << name << " for " << order->Leg_Type << " " << order->Body_Mat;
        EXPECT_EQ(Look(name), isHead ? pieceLook : letterLook) << name << ": shown or not, pieces wear the letter";
      }
    }
    EXPECT_EQ(cardLetter->sprite, letterLook);
    EXPECT_EQ(cardBuild->text, order->Leg_Type == "thin" ? "THIN" : order->Leg_Type == "fat" ? "FAT" : "MUSCLE");
    EXPECT_FALSE(cardUnknown->activeSelf());
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(order->cardBuildIcons[i]->activeSelf(), Order::kBuilds[i] == order->Leg_Type);
    }
    world.DestroyImmediate(&order->gameObject());
  }
  EXPECT_EQ(builds.size(), 3u);
}

// Destroying one order and making another stands in for a reload. A pointer remembered from the
// first order would fail the null check in between.
TEST_F(OrderTest, MyInstanceFindsTheNewOrderAfterTheOldOneIsGone) {
  Order* first = MakeOrder(1);
  EXPECT_EQ(Order::MyInstance(), first);
  world.DestroyImmediate(&first->gameObject());
  EXPECT_EQ(Order::MyInstance(), nullptr);
  Order* second = MakeOrder(2);
  EXPECT_EQ(Order::MyInstance(), second);
}

TEST_F(OrderTest, TheDrawIsTracedAndRepeatsForTheSameSeed) {
  OpenTrace();
  Order* a = MakeOrder(7);
  // The pair holds copies, as the first order is destroyed before the comparison.
  const auto first = std::pair{a->Leg_Type, a->Body_Mat};
  world.DestroyImmediate(&a->gameObject());
  Order* b = MakeOrder(7);
  EXPECT_EQ(std::pair(b->Leg_Type, b->Body_Mat), first);
  const auto events = TraceEvents("order");
  // One event per order: the trace was opened before the first draw, so both are in it.
  ASSERT_EQ(events.size(), 2u);
  for (const auto& e : events) {
    EXPECT_EQ(e["type"], first.first);
    EXPECT_EQ(e["letter"], first.second);
  }
}

}  // namespace
}  // namespace df::game::test
