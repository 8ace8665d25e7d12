// Gate rows: hand and leg rows offer exactly one slot that fits the order (letter and type)
// and never repeat a letter or a type; body rows one fitting gate in each gate's own textures;
// head rows A, B and C once each without an order. Rows wait for the order and lay out once.
#include <set>
#include <string>

#include "GateTestKit.h"
#include "engine/core/Log.h"

namespace df::game::test {
namespace {

// The one shown gate's type of a slot ("" when none or more than one is shown).
std::string ShownType(const GateSlot& s) {
  // The three flags add up as ints, so no shown gate (0) and two or three shown gates all end in
  // the empty string. RowsWithAFourthSlotHideItAndSayWhy relies on the 0 case to recognise a
  // hidden slot.
  const bool fat = s.fat->activeSelf(), thin = s.thin->activeSelf(), muscle = s.muscle->activeSelf();
  if (fat + thin + muscle != 1) return "";
  return fat ? "fat" : thin ? "thin" : "muscle";
}

// One row set-up: `legRow` chooses between leg_slots and hand_slots, and `slots` is how many the
// row holds. The cases stay at one to three because there are only three letters and three types
// to hand out without a repeat.
struct RowCase {
  bool legRow;
  int slots;
};

class LimbRow : public GateTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(LimbRow, ExactlyOneSlotFitsAndNoLetterOrTypeRepeats) {
  const RowCase c = GetParam();
  const char* builds[] = {"thin", "fat", "muscle"};
  const char* letters[] = {"A", "B", "C"};
  std::set<int> rightSlots;
  for (std::uint64_t seed = 1; seed <= 60; ++seed) {
    Random::Seed(seed);
    // The build changes with each seed and the letter after three, so nine seeds in a row cover
    // all nine pairs: seed 1 gives fat and A, seed 3 thin and B, seed 5 muscle and B. Sixty seeds
    // meet each pair at least six times.
    const std::string build = builds[seed % 3], letter = letters[(seed / 3) % 3];
    Order* order = MakeOrder(build, letter);
    GameObject* rowObject = world.CreateObject("Row");
    Legs* row = rowObject->AddComponent<Legs>();
    std::vector<GateSlot*> slots;
    // Every slot has its own textures; all must wear the right slot's set.
    for (int i = 0; i < c.slots; ++i) {
      // Only the red part differs: 0, 0.1 and 0.2 by slot. MakeSlot puts this one texture under
      // all three letters, so the look check below tells which slot's set is worn, but not which
      // letter's.
      auto own = Texture::Solid({0.1f * i, 0.2f, 0.3f, 1});
      if (c.legRow) {
        auto* s = MakeSlot<Leg_Slot, Leg>(&rowObject->transform(), own);
        row->leg_slots.emplace_back(s);
        slots.push_back(s);
      } else {
        auto* s = MakeSlot<Hand_Slot, Hand>(&rowObject->transform(), own);
        row->hand_slots.emplace_back(s);
        slots.push_back(s);
      }
    }
    row->Leg = c.legRow;
    row->Hand = !c.legRow;
    Frames(1);
    // Stops here when nothing was laid out, because right_random is used as an index just below.
    ASSERT_TRUE(row->once);

    int fitting = 0;
    std::set<std::string> seenLetters, seenTypes;
    const GateSlot* right = slots[row->right_random];
    for (GateSlot* s : slots) {
      const std::string type = ShownType(*s);
      ASSERT_FALSE(type.empty()) << "one gate per slot";
      seenLetters.insert(s->type_dude);
      seenTypes.insert(type);
      const bool letterFits = s->type_dude == letter, typeFits = type == build;
      // For an order of fat and A, a slot with A and thin, or with B and fat, is a near miss and
      // fails here. Only A with fat, or a slot that differs in both, passes.
      EXPECT_EQ(letterFits, typeFits) << "a slot fits on both or on neither";
      fitting += letterFits;
      const auto look = s->type_dude == "A" ? right->A_texture : s->type_dude == "B" ? right->B_texture : right->C_texture;
      EXPECT_EQ(s->leg_muscle_02->material().mainTexture, look) << "the right slot's textures";
      EXPECT_EQ(s->leg_fat_01->material().mainTexture, look);
    }
    EXPECT_EQ(fitting, 1) << "seed " << seed;
    EXPECT_EQ(right->type_dude, letter);
    EXPECT_EQ(seenLetters.size(), slots.size());
    EXPECT_EQ(seenTypes.size(), slots.size());
    rightSlots.insert(row->right_random);
    // Row and order both go before the next seed, so the next row cannot pick up an order left
    // over from this one.
    world.DestroyImmediate(rowObject);
    world.DestroyImmediate(&order->gameObject());
  }
  // Over the 60 seeds each index must have come up: {0, 1, 2} for three slots, just {0} for one.
  EXPECT_EQ(rightSlots.size(), static_cast<std::size_t>(c.slots)) << "any slot can be the right one";
}

INSTANTIATE_TEST_SUITE_P(Rows, LimbRow,
                         ::testing::Values(RowCase{true, 1}, RowCase{true, 2}, RowCase{true, 3},
                                           RowCase{false, 1}, RowCase{false, 2}, RowCase{false, 3}),
                         [](const auto& info) {
                           // Gives names such as Legs1 and Hands3. Google Test needs them unique
                           // within the suite, so a new case must differ in kind or in slot count.
                           return std::string(info.param.legRow ? "Legs" : "Hands") +
                                  std::to_string(info.param.slots);
                         });

TEST_F(GateTest, LimbRowWaitsForTheOrderLaysOutOnceAndPrefersLegs) {
  GameObject* rowObject = world.CreateObject("Row");
  Legs* row = rowObject->AddComponent<Legs>();
  Leg_Slot* legSlot = MakeSlot<Leg_Slot, Leg>(&rowObject->transform());
  Hand_Slot* handSlot = MakeSlot<Hand_Slot, Hand>(&rowObject->transform());
  row->leg_slots = {legSlot};
  row->hand_slots = {handSlot};
  // With both flags on the row has to choose; the hand slot's empty letter further down shows that
  // the legs win.
  row->Leg = row->Hand = true;
  Frames(3);
  EXPECT_FALSE(row->once) << "no order yet";
  EXPECT_EQ(legSlot->type_dude, "");

  Order* order = MakeOrder("muscle", "C");
  Frames(1);
  EXPECT_TRUE(row->once);
  EXPECT_EQ(legSlot->type_dude, "C");
  EXPECT_EQ(ShownType(*legSlot), "muscle");
  EXPECT_EQ(handSlot->type_dude, "") << "with both set, only the legs";

  // A second layout would now write A into the slot, so the C that remains after two more frames
  // shows that the row keeps its first result.
  order->Leg_Mat = "A";
  Frames(2);
  EXPECT_EQ(legSlot->type_dude, "C") << "laid out once";
}

// More slots than letters: the extra slot is hidden instead of drawing forever.
TEST_F(GateTest, RowsWithAFourthSlotHideItAndSayWhy) {
  MakeOrder("fat", "A");
  // Taken before the rows are built, because the check at the end is on the difference: two
  // errors, one from each row.
  const int errors = Log::ErrorCount();
  GameObject* rowObject = world.CreateObject("Row");
  Legs* row = rowObject->AddComponent<Legs>();
  for (int i = 0; i < 4; ++i) row->hand_slots.emplace_back(MakeSlot<Hand_Slot, Hand>(&rowObject->transform()));
  row->Hand = true;
  GameObject* bodyRow = world.CreateObject("BodyRow");
  Body_Dudes* bodies = bodyRow->AddComponent<Body_Dudes>();
  for (int i = 0; i < 4; ++i) bodies->body.emplace_back(MakeGate<Body>("Body", &bodyRow->transform()));
  Frames(1);
  int hidden = 0;
  // A hidden hand slot has none of its three gates shown, whereas a body gate is a single object
  // and is checked below by its own active flag.
  for (const auto& s : row->hand_slots) hidden += ShownType(*s).empty();
  EXPECT_EQ(hidden, 1);
  int hiddenBodies = 0;
  for (const auto& b : bodies->body) hiddenBodies += !b->gameObject().activeSelf();
  EXPECT_EQ(hiddenBodies, 1);
  EXPECT_EQ(Log::ErrorCount(), errors + 2);
}

TEST_F(GateTest, BodyRowGivesOneFittingGateInEachGatesOwnTextures) {
  std::set<int> rightGates;
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    Random::Seed(seed);
    const std::string letter = std::string(1, static_cast<char>('A' + seed % 3));
    Order* order = MakeOrder("thin", letter);
    GameObject* rowObject = world.CreateObject("BodyRow");
    Body_Dudes* row = rowObject->AddComponent<Body_Dudes>();
    std::vector<Body*> gates;
    for (int i = 0; i < 3; ++i) {
      Body* g = MakeGate<Body>("Body", &rowObject->transform());
      // The colours differ by gate and by letter, nine in all, so the skin checks catch a gate
      // dressed in a neighbour's texture as well as one dressed in the wrong letter.
      g->A_texture = Texture::Solid({1, 0, 0.1f * i, 1});
      g->B_texture = Texture::Solid({0, 1, 0.1f * i, 1});
      g->C_texture = Texture::Solid({0, 0, 0.1f * i + 0.5f, 1});
      for (auto skin : {&Body::skin_01, &Body::skin_02}) {
        g->*skin = world.CreateObject("Skin", &g->transform())->AddComponent<MeshRenderer>();
      }
      row->body.emplace_back(g);
      gates.push_back(g);
    }
    Frames(1);
    std::set<std::string> letters;
    int fitting = 0;
    for (int i = 0; i < 3; ++i) {
      const Body& g = *gates[i];
      // Has to hold before `l[0]` is read below: with exactly one flag set the letter is not
      // empty, and A, B and C become texture index 0, 1 and 2.
      ASSERT_EQ(g.body_a + g.body_b + g.body_c, 1);
      const std::string l = g.Letter();
      letters.insert(l);
      fitting += l == letter;
      EXPECT_EQ(g.skin_01->material().mainTexture, g.TextureOf(l[0] - 'A'));
      EXPECT_EQ(g.skin_02->material().mainTexture, g.TextureOf(l[0] - 'A'));
    }
    EXPECT_EQ(fitting, 1);
    EXPECT_EQ(letters.size(), 3u);
    EXPECT_EQ(gates[row->right_random]->Letter(), letter);
    rightGates.insert(row->right_random);
    world.DestroyImmediate(rowObject);
    world.DestroyImmediate(&order->gameObject());
  }
  EXPECT_EQ(rightGates.size(), 3u);
}

TEST_F(GateTest, HeadRowOffersAandBandCOnceEachWithoutAnOrder) {
  std::set<std::string> firstSlot;
  for (std::uint64_t seed = 1; seed <= 30; ++seed) {
    Random::Seed(seed);
    // Activation waits until Close, by which time the slots and their head gates are filled in.
    // The layout is checked straight after Close: unlike the limb and body rows, this one needs
    // neither a frame nor an order.
    World::ActivationBatch batch(world);
    GameObject* rowObject = world.CreateObject("HeadRow");
    Header* row = rowObject->AddComponent<Header>();
    std::vector<Slots*> slots;
    for (int i = 0; i < 3; ++i) {
      Slots* s = world.CreateObject("Slot", &rowObject->transform())->AddComponent<Slots>();
      for (auto field : {&Slots::head_a, &Slots::head_b, &Slots::head_c}) {
        s->*field = world.CreateObject("HeadGate", &s->transform());
      }
      row->slot.emplace_back(s);
      slots.push_back(s);
    }
    batch.Close();
    std::multiset<std::string> offered;
    for (Slots* s : slots) {
      const bool a = s->head_a->activeSelf(), b = s->head_b->activeSelf(), c = s->head_c->activeSelf();
      ASSERT_EQ(a + b + c, 1);
      offered.insert(a ? "A" : b ? "B" : "C");
    }
    EXPECT_EQ(offered, (std::multiset<std::string>{"A", "B", "C"}));
    // Following the first slot alone is enough: once it has held A, B and C over the 30 seeds, the
    // arrangement cannot be a fixed one.
    firstSlot.insert(slots[0]->head_a->activeSelf() ? "A" : slots[0]->head_b->activeSelf() ? "B" : "C");
    world.DestroyImmediate(rowObject);
  }
  EXPECT_EQ(firstSlot.size(), 3u) << "a random arrangement";
}

}  // namespace
}  // namespace df::game::test
