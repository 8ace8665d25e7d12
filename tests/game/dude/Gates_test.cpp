// Part gates: each gives its part, reacts against the order (effect, "happy"/"sad", trace),
// works once; the hand and leg rules (types, lost state, a slot without a letter), heads that
// pile up flags, bodies in the gate's own textures, bursts on "rigid" and the fit hint.
#include <string>

#include "GateTestKit.h"
#include "engine/physics/SphereCollider.h"

namespace df::game::test {
namespace {

// Reads the renderer's enabled flag, not the object's active state: the dude's pieces are shown
// and hidden by switching their renderers.
bool Shown(const Ref<MeshRenderer>& r) { return r->enabled(); }

// One gate and the reaction it must get. Since the order's letter is B throughout, `match` is true
// just where `letter` is B.
struct GateCase {
  const char* part;
  const char* letter;  // the gate's letter; the order is always B
  bool match;
};

// Google Test finds this by argument-dependent lookup, so it has to stay in GateCase's namespace.
// A failing case then prints as "head C" instead of raw bytes.
void PrintTo(const GateCase& c, std::ostream* os) { *os << c.part << " " << c.letter; }

class GateReaction : public GateTest, public ::testing::WithParamInterface<GateCase> {
 protected:
  // A gate of the case's part with the case's letter.
  Component* MakeCaseGate() {
    // Head and body gates carry their letter as a flag of their own, while a limb gate takes it
    // from its slot. The common Component pointer lets EnterGate treat them all alike.
    const std::string part = GetParam().part;
    const std::string letter = GetParam().letter;
    if (part == "head") {
      Head* g = MakeGate<Head>("HeadGate");
      (letter == "A" ? g->head_A : letter == "B" ? g->head_B : g->head_C) = true;
      return g;
    }
    if (part == "body") {
      Body* g = MakeGate<Body>("BodyGate");
      g->A_texture = letterA;
      g->B_texture = letterB;
      g->C_texture = letterC;
      (letter == "A" ? g->body_a : letter == "B" ? g->body_b : g->body_c) = true;
      return g;
    }
    // Hand_Slot and Leg_Slot pointers have no common type for the conditional, hence the two casts
    // to the shared base.
    GateSlot* slot = part == "hand"
                         ? static_cast<GateSlot*>(MakeSlot<Hand_Slot, Hand>(nullptr))
                         : static_cast<GateSlot*>(MakeSlot<Leg_Slot, Leg>(nullptr));
    slot->type_dude = letter;
    // It is the thin gate for hands and legs in each case, which is why the trace check below
    // expects the type "thin".
    return slot->thin->GetComponent<LimbGate>();
  }
  const std::string& LetterString(const std::string& part) {
    if (part == "head") return player->Head_Mat;
    if (part == "hand") return player->Hand_Mat;
    if (part == "leg") return player->Leg_Mat;
    return player->Body_Mat;
  }
};

TEST_P(GateReaction, GivesThePartReactsOnceAndGoes) {
  const GateCase c = GetParam();
  // The order asks for fat limbs, but the limb gates here are thin. A thin hand with letter B
  // still counts as a match, so the reaction goes by the letter alone and not by the type.
  MakeOrder("fat", "B");
  OpenTrace();
  Component* gate = MakeCaseGate();
  // Taken before the entry, because the gate is destroyed during it. The Ref then tests as false,
  // while the raw `gate` pointer must not be used any more.
  Ref<GameObject> gateObject = &gate->gameObject();
  EnterGate(gate);

  EXPECT_EQ(LetterString(c.part), c.letter);
  // The kit's controller has a single state and no transitions, so nothing uses up the trigger and
  // it can still be read after the frame.
  EXPECT_EQ(OnAll("happy"), Five(c.match));
  EXPECT_EQ(OnAll("sad"), Five(!c.match));
  EXPECT_EQ(Count("PartRight"), c.match ? 1 : 0);
  EXPECT_EQ(Count("PartWrong"), c.match ? 0 : 1);
  EXPECT_FALSE(gateObject) << "a gate works once";

  const auto gates = TraceEvents("gate");
  ASSERT_EQ(gates.size(), 1u);
  EXPECT_EQ(gates[0]["part"], c.part);
  EXPECT_EQ(gates[0]["letter"], c.letter);
  EXPECT_EQ(gates[0]["match"], c.match);
  const std::string part = c.part;
  // What the trace calls the type depends on the part: hands and legs give their build, a head
  // repeats its letter and a body leaves it empty.
  EXPECT_EQ(gates[0]["type"], part == "hand" || part == "leg" ? "thin" : part == "head" ? c.letter : "");
}

INSTANTIATE_TEST_SUITE_P(
    Gates, GateReaction,
    ::testing::Values(GateCase{"head", "B", true}, GateCase{"head", "C", false},
                      GateCase{"hand", "B", true}, GateCase{"hand", "A", false},
                      GateCase{"leg", "B", true}, GateCase{"leg", "C", false},
                      GateCase{"body", "B", true}, GateCase{"body", "A", false}),
    [](const auto& info) {
      // Part, letter and outcome together keep the names unique, for example headBFits and
      // handADoesNotFit.
      return std::string(info.param.part) + info.param.letter +
             (info.param.match ? "Fits" : "DoesNotFit");
    });

// Two bodies tagged "Player" in one step: the gate still works once.
TEST_F(GateTest, GateWorksOnceWhenTwoPlayerBodiesEnterInOneStep) {
  MakeOrder("thin", "A");
  OpenTrace();
  // As a child of the dude it sits in the same place and enters the gate in the same step. It has
  // a body and collider of its own, so physics sees two separate entries; gravity is off so that
  // it does not fall away.
  GameObject* second = world.CreateObject("SecondBody", &dude->transform());
  second->tag = "Player";
  second->AddComponent<SphereCollider>();
  second->AddComponent<Rigidbody>()->useGravity = false;
  Head* gate = MakeGate<Head>("HeadGate");
  gate->head_B = true;
  EnterGate(gate);
  EXPECT_EQ(TraceEvents("gate").size(), 1u);
  EXPECT_EQ(Count("PartWrong"), 1);
}

TEST_F(GateTest, HandGateShowsItsTypeInTheLetterAndFlagsPileUp) {
  MakeOrder("thin", "A");
  // Starts from lost hands, so the first gate has to give them back as well as set their type and
  // letter.
  player->no_hand = true;
  Hand_Slot* first = MakeSlot<Hand_Slot, Hand>(nullptr);
  first->type_dude = "C";
  EnterGate(first->fat->GetComponent<Hand>());
  EXPECT_FALSE(player->no_hand);
  EXPECT_TRUE(player->hand_fat);
  EXPECT_TRUE(player->hand_texture_c);
  EXPECT_TRUE(Shown(player->fat_hand_01) && Shown(player->fat_hand_02));
  EXPECT_FALSE(Shown(player->thin_hand_01) || Shown(player->thin_hand_02) ||
               Shown(player->muscle_hand_01) || Shown(player->muscle_hand_02));
  // One hand of each type is sampled. Thin and muscle are hidden at this point and still get the
  // letter C, so the texture does not depend on what is shown.
  for (const auto* r : {&player->thin_hand_01, &player->fat_hand_02, &player->muscle_hand_01}) {
    EXPECT_EQ((*r)->material().mainTexture, letterC) << "all six hands wear the letter";
  }

  Hand_Slot* second = MakeSlot<Hand_Slot, Hand>(nullptr);
  second->type_dude = "A";
  EnterGate(second->muscle->GetComponent<Hand>());
  // After fat with C and then muscle with A, both type flags and both letter flags are true. Code
  // that reads them cannot treat them as exclusive; the latest gate shows only in Hand_Mat and in
  // the visible renderers.
  EXPECT_TRUE(player->hand_fat) << "no gate clears a flag";
  EXPECT_TRUE(player->hand_muscle);
  EXPECT_TRUE(player->hand_texture_c);
  EXPECT_TRUE(player->hand_texture_a);
  EXPECT_EQ(player->Hand_Mat, "A");
  EXPECT_TRUE(Shown(player->muscle_hand_01));
  EXPECT_FALSE(Shown(player->fat_hand_01));
}

// A slot the row never gave a letter: the hands come back in the gate's type, and the gate
// goes without a reaction.
TEST_F(GateTest, GateWithoutALetterGivesTheTypeOnlyAndGoesQuietly) {
  MakeOrder("thin", "A");
  OpenTrace();
  player->no_hand = true;
  Hand_Slot* slot = MakeSlot<Hand_Slot, Hand>(nullptr);
  // D is none of the three letters, so no texture flag is set and Hand_Mat stays empty, while the
  // thin type is still given.
  slot->type_dude = "D";
  Ref<GameObject> gate = slot->thin.Get();
  EnterGate(slot->thin->GetComponent<Hand>());
  EXPECT_FALSE(player->no_hand);
  EXPECT_TRUE(player->hand_thin);
  EXPECT_TRUE(Shown(player->thin_hand_01));
  EXPECT_EQ(player->Hand_Mat, "");
  EXPECT_FALSE(player->hand_texture_a || player->hand_texture_b || player->hand_texture_c);
  EXPECT_EQ(OnAll("happy"), Five(false));
  EXPECT_EQ(OnAll("sad"), Five(false));
  EXPECT_EQ(Count("PartWrong") + Count("PartRight"), 0);
  // The gate is used up even though it gave no reaction, so it cannot be entered a second time.
  EXPECT_FALSE(gate);
  EXPECT_TRUE(TraceEvents("gate").empty());
}

TEST_F(GateTest, LegGateEndsTheCrawlSoTheNextSawCutsAgainInsteadOfKilling) {
  MakeOrder("fat", "B");
  // Kept from before the cut, to compare after the leg gate has textured the other legs.
  const auto fat3Look = player->fat_leg_03->material().mainTexture;
  Enter("Saw");
  // The cut has to have worked first: without lost legs and a crawl to end, the checks after the
  // gate would prove nothing.
  ASSERT_TRUE(player->no_leg);
  ASSERT_EQ(OnAll("crawl"), Five(true));
  ASSERT_FALSE(Shown(player->fat_leg_02));

  Leg_Slot* slot = MakeSlot<Leg_Slot, Leg>(nullptr);
  slot->type_dude = "B";
  EnterGate(slot->fat->GetComponent<Leg>());
  // This flag decides what the next saw does. Were it still set, the second saw would end the game
  // instead of cutting again.
  EXPECT_FALSE(player->no_leg);
  EXPECT_EQ(OnAll("crawl"), Five(false));
  EXPECT_TRUE(Shown(player->fat_leg_01) && Shown(player->fat_leg_02) && Shown(player->fat_leg_03));
  EXPECT_FALSE(Shown(player->thin_leg_01) || Shown(player->muscle_leg_02));
  EXPECT_EQ(player->fat_leg_02->material().mainTexture, letterB);
  // The thin leg is hidden here and still gets the letter, as with the hands. The third fat leg is
  // the exception: it is shown with the others but keeps its old look.
  EXPECT_EQ(player->thin_leg_01->material().mainTexture, letterB);
  EXPECT_EQ(player->fat_leg_03->material().mainTexture, fat3Look) << "never textured";
  EXPECT_TRUE(player->leg_b);
  EXPECT_EQ(player->Leg_Mat, "B");
  EXPECT_EQ(OnAll("happy"), Five(true));

  // Enter builds a new volume each time, so this is a fresh entry although the first saw was not
  // removed.
  Enter("Saw");
  EXPECT_TRUE(player->no_leg) << "cut again";
  EXPECT_EQ(player->Leg_Mat, "");
  EXPECT_FALSE(gm->CheckState(GameState::GameOver));
}

TEST_F(GateTest, SecondHeadIsShownAndBothHeadFlagsStay) {
  MakeOrder("thin", "C");
  player->no_head = true;
  Head* a = MakeGate<Head>("HeadA");
  // The order wants C, so neither head fits. A head is put on and replaces the one before whether
  // or not it matches.
  a->head_A = true;
  EnterGate(a);
  Head* b = MakeGate<Head>("HeadB");
  b->head_B = true;
  EnterGate(b);
  EXPECT_TRUE(player->head_a);
  EXPECT_TRUE(player->head_b);
  EXPECT_FALSE(player->no_head);
  // The letter is overwritten, from A to B, while the flags add up. Of the head meshes only the B
  // pair stays enabled.
  EXPECT_EQ(player->Head_Mat, "B");
  EXPECT_TRUE(Shown(player->head_mesh_B_01) && Shown(player->head_mesh_B_02));
  for (const auto* r : {&player->head_mesh_A_01, &player->head_mesh_A_02, &player->head_mesh_C_01,
                        &player->head_mesh_C_02, &player->head_mesh_D_01, &player->none_head}) {
    EXPECT_FALSE(Shown(*r));
  }
}

TEST_F(GateTest, BodyGateDressesTheDudeInTheGatesOwnTexture) {
  MakeOrder("thin", "A");
  // Differs from letterA, which the player holds as its own A texture, so the check below can tell
  // that the look came from the gate.
  const auto own = Texture::Solid({0.9f, 0.1f, 0.9f, 1});
  Body* gate = MakeGate<Body>("BodyGate");
  gate->A_texture = own;
  gate->body_a = true;
  EnterGate(gate);
  for (const auto* r : {&player->Body_rend_01, &player->Body_rend_02, &player->Body_rend_Fat}) {
    EXPECT_EQ((*r)->material().mainTexture, own);
  }
  EXPECT_EQ(player->Body_Mat, "A");
}

TEST_F(GateTest, RigidBodiesBurstTheGatesLetterAndTheGateStays) {
  MakeOrder("thin", "A");
  Head* head = MakeGate<Head>("HeadGate");
  // Two flags on the head and letter B on the leg's slot make three bursts in all, one of each
  // kind, which the three counts below confirm.
  head->head_A = head->head_C = true;  // one burst per set flag
  Leg_Slot* slot = MakeSlot<Leg_Slot, Leg>(nullptr);
  slot->type_dude = "B";
  Leg* leg = slot->thin->GetComponent<Leg>();
  for (BurstGate* g : {static_cast<BurstGate*>(head), static_cast<BurstGate*>(leg)}) {
    g->A_ins_gameobject = Named("BurstA");
    g->B_ins_gameobject = Named("BurstB");
    g->C_ins_gameobject = Named("BurstC");
  }
  // Stands at z 300, away from the dude near z 0 and the gates waiting at z 200, so nothing
  // touches it until a gate is moved there. With gravity off it stays in place.
  GameObject* crate = Volume("rigid", {0, 1, 300}, {0.5f, 0.5f, 0.5f});
  crate->AddComponent<Rigidbody>()->useGravity = false;
  // The gates visit the crate one after the other. The step after moving each one back lets
  // physics see it leave before the next arrives.
  for (Component* g : {static_cast<Component*>(head), static_cast<Component*>(leg)}) {
    g->transform().SetPosition({0, 1, 300});
    Steps(1);
    g->transform().SetPosition({0, 1, 200});
    Steps(1);
  }
  EXPECT_EQ(Count("BurstA"), 1);
  EXPECT_EQ(Count("BurstB"), 1);
  EXPECT_EQ(Count("BurstC"), 1);
  EXPECT_TRUE(head->gameObject().activeSelf());
  // The letters stay empty because the crate is no player: a burst gives no part and does not use
  // up the gate.
  EXPECT_EQ(player->Head_Mat, "");
  EXPECT_EQ(player->Leg_Mat, "");
  // The extra 0.1 seconds is about six frames, so the check does not fall on the very frame in
  // which the effects end.
  Seconds(PartGate::kEffectSeconds + 0.1);
  EXPECT_EQ(Count("BurstA") + Count("BurstB") + Count("BurstC"), 0) << "effects remove themselves";
}

TEST_F(GateTest, FrameShowsWhetherTheGateFitsOnceItsLetterIsKnown) {
  Body* gate = MakeGate<Body>("BodyGate");
  auto* frame = world.CreateObject("Frame", &gate->transform())->AddComponent<MeshRenderer>();
  // A copy of the colour, not a reference, so it keeps the untouched value while the hint
  // recolours the frame.
  const Vec4 neutral = frame->material().color;
  gate->fitHint = {frame};
  Frames(2);
  EXPECT_EQ(frame->material().color, neutral) << "no order, no letter: no hint";
  MakeOrder("thin", "C");
  Frames(2);
  EXPECT_EQ(frame->material().color, neutral) << "no letter yet";
  // The order is already there, so the letter was the last thing missing. One frame is enough for
  // the hint to appear, which means the gate keeps looking for it after its start.
  gate->body_c = true;
  Frames(1);
  EXPECT_EQ(frame->material().color, gate->fitColor);

  Body* other = MakeGate<Body>("OtherGate");
  auto* otherFrame = world.CreateObject("Frame", &other->transform())->AddComponent<MeshRenderer>();
  other->fitHint = {otherFrame};
  // The order's body letter is C and this gate's is A, so the same rule now gives the other
  // colour.
  other->body_a = true;
  Frames(1);
  EXPECT_EQ(otherFrame->material().color, other->wrongColor);
}

// A dude between two gates of a row, touching both in one step: `across` is its place to the
// right of the row's middle gate; the row's gates are 1.9 wide and 2.6 apart, as the row
// templates have them, and this dude is 1 wide.
struct ThreadCase {
  const char* name;
  float across;
  // An index into the row, 0 to 2. With `across` 1.2 the dude covers 0.7 to 1.7 and touches both
  // the middle gate, which ends at 0.95, and the right one, which starts at 1.65. It is 1.2 from
  // the middle and 1.4 from the right, so gate 1 gives. The choice tips at 1.3, half the spacing,
  // so 1.4 gives gate 2.
  int given;  // the gate whose part the dude gets, from the left
};

class RowThreading : public GateTest, public ::testing::WithParamInterface<ThreadCase> {};

TEST_P(RowThreading, ARowGivesOnePartPerPassFromTheGateNearestTheDude) {
  const ThreadCase& c = GetParam();
  MakeOrder("thin", "A");
  OpenTrace();
  GameObject* rowObject = world.CreateObject("BodyRow");
  rowObject->transform().SetPosition({0, 0, 200});
  auto* row = rowObject->AddComponent<Body_Dudes>();
  std::vector<Body*> gates;
  for (int i = 0; i < 3; ++i) {
    Body* g = MakeGate<Body>("Body", &rowObject->transform());
    // A local position replaces the world one from MakeGate: the gates stand at -2.6, 0 and 2.6
    // and move with the row, so one call can bring all three to the dude.
    g->transform().SetLocalPosition({2.6f * static_cast<float>(i - 1), 0, 0});
    g->GetComponent<BoxCollider>()->SetSize({1.9f, 3, 0.4f});
    g->A_texture = letterA;
    g->B_texture = letterB;
    g->C_texture = letterC;
    row->body.emplace_back(g);
    gates.push_back(g);
  }
  Frames(1);  // the row lays out its letters
  std::vector<std::string> letters;
  // Read before the pass, because the gate that gives its part is destroyed. The layout is random,
  // so the expected letter has to be looked up by place.
  for (const Body* g : gates) letters.push_back(g->Letter());
  const Vec3 d = dude->transform().position();
  // The row comes to the dude, not the other way round, so `across` is subtracted: for 1.2 the
  // gates land at -3.8, -1.2 and 1.4 from the dude.
  rowObject->transform().SetPosition({d.x - c.across, d.y, d.z});
  Steps(1);
  // With the row 3 behind, the dude has left both gates. The two further steps give a second gate
  // the chance to hand out its part late, which the single trace event rules out.
  rowObject->transform().SetPosition({d.x - c.across, d.y, d.z - 3});  // the dude runs on
  Steps(2);
  const auto given = TraceEvents("gate");
  ASSERT_EQ(given.size(), 1u);
  EXPECT_EQ(given[0]["letter"], letters[static_cast<std::size_t>(c.given)]);
  EXPECT_EQ(player->Body_Mat, letters[static_cast<std::size_t>(c.given)]);
}

INSTANTIATE_TEST_SUITE_P(
    Places, RowThreading,
    ::testing::Values(ThreadCase{"NearerTheMiddleOnTheRight", 1.2f, 1},
                      ThreadCase{"NearerTheRight", 1.4f, 2},
                      ThreadCase{"NearerTheMiddleOnTheLeft", -1.2f, 1},
                      ThreadCase{"NearerTheLeft", -1.4f, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace df::game::test
