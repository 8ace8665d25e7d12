// The magnet: which part it takes from what the dude wears, that it takes a part only once,
// and how the loose copies fly to its pull point.
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "tests/game/dude/GateTestKit.h"
#include "game/dude/Magnet.h"
#include "game/finish/WInner.h"

namespace df::game::test {
namespace {

// Puts a dude with one head point and two hand points in a small scene, sweeps a magnet's trigger
// volume over it, and reads back the player's flags, letters and renderers along with the spawned
// copies. A test first sets what is worn, directly on the player or by sending the dude through
// gates, then calls MakeMagnet and Pass; the order matters because the take happens during Pass.
// The magnet's target refs hold the copies it spawned and go null once a flown copy arrives. On
// the player, no_head and no_hand mark a part as gone and hold back another take until they are
// reset.
class MagnetTest : public GateTest {
 protected:
  MagnetTest() {
    World::ActivationBatch batch(world);
    player->head_position = HeadPoint();
    player->hand_position_01 = HandPoint("HandPos1", {-0.4f, 0, 0});
    player->hand_position_02 = HandPoint("HandPos2", {0.4f, 0, 0});
    batch.Close();
  }

  // A magnet `pull` away from the dude (its trigger volume is placed over the dude on Pass).
  Magnet* MakeMagnet(bool head, bool hand, Vec3 pull = {0, 4, 10}) {
    // The batch stays open until the flags, the pull point and all the copy templates are set, so
    // the magnet is complete by the time it closes.
    World::ActivationBatch batch(world);
    GameObject* go = world.CreateObject("Magnet");
    go->transform().SetPosition({0, 1, 30});  // out of the dude's way until Pass
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize({3, 3, 1});
    box->SetIsTrigger(true);
    auto* m = go->AddComponent<Magnet>();
    m->head = head;
    m->hand = hand;
    GameObject* pos = world.CreateObject("PullPoint");
    // The pull point is an object of its own, not a child of the magnet, because Pass moves the
    // magnet away while the copies are still flying. The offset is added to the dude's position at
    // this moment and does not follow the dude later.
    pos->transform().SetPosition(dude->transform().position() + pull);
    m->Pos = &pos->transform();
    m->speed = 10.0f;
    m->rotate_speed = 5.0f;
    m->y = true;
    m->head_a = Copy("CopyHeadA");
    m->head_b = Copy("CopyHeadB");
    m->head_c = Copy("CopyHeadC");
    m->head_d = Copy("CopyHeadD");
    m->none_head = Copy("CopyNoHead");
    m->hand_thin_01 = Copy("CopyThin1");
    m->hand_thin_02 = Copy("CopyThin2");
    m->hand_fat_01 = Copy("CopyFat1");
    m->hand_fat_02 = Copy("CopyFat2");
    m->hand_muscle_01 = Copy("CopyMuscle1");
    m->hand_muscle_02 = Copy("CopyMuscle2");
    m->none_hand_01 = Copy("CopyStart1");
    m->none_hand_02 = Copy("CopyStart2");
    batch.Close();
    return m;
  }
  // Moves the magnet's volume over the dude for one physics step, then away again.
  void Pass(Magnet& m) {
    // One Pass is two physics steps: one with the volume over the dude, one with it back at z 30.
    // The second step lets the volume leave the dude, so a later Pass is a new entry. Copies
    // already fly during both steps, which the distance checks have to count.
    Transform& t = m.transform();
    t.SetPosition(dude->transform().position());
    Steps(1);
    t.SetPosition({0, 1, 30});
    Steps(1);
  }
  // A null ref gives an empty name, so a case where nothing is taken can be compared with "" like
  // the others.
  static std::string NameOf(const Ref<GameObject>& go) { return go ? go->name : ""; }
  static bool Shown(const Ref<MeshRenderer>& r) { return r->enabled(); }
  // Returns the texture's address, so the tests check that a copy carries the very texture object
  // of a letter and not one that merely looks alike. The search goes through the children because
  // Copy puts the renderer on the child "Skin".
  static const Texture* LookOf(const Ref<GameObject>& go) {
    return go->GetComponentInChildren<MeshRenderer>()->material().mainTexture.get();
  }

 private:
  // A loose copy's template: one textured box.
  static Template Copy(const std::string& name) {
    // The name is pasted into the JSON unescaped, so it must not contain quotes or backslashes. It
    // becomes the root object's name, by which NameOf later tells which template was spawned.
    return ParseTemplateFile(R"({"object": {"name": ")" + name +
                                 R"(", "children": [{"name": "Skin", "components": [{"class": "MeshRenderer", "fields": {"mesh": "box", "material": {"texture": "gen:white"}}}]}]}})",
                             name + ".json");
  }
  Transform* HeadPoint() { return HandPoint("HeadPos", {0, 0.8f, 0}); }
  Transform* HandPoint(const char* name, Vec3 local) {
    // The point is a child of the dude, so it moves along with it and `local` is an offset from
    // the dude's own position.
    GameObject* go = world.CreateObject(name, &dude->transform());
    go->transform().SetLocalPosition(local);
    return &go->transform();
  }
};

// Which head the magnet takes, from the head flags and the look of the head-less renderer.
struct HeadCase {
  const char* name;
  bool a, b, c, d;
  bool noneShown;
  const char* copy;        // the copy that flies, "" when nothing is taken
  const char* headMatAfter;  // starting Head_Mat is "B"
};

class MagnetHead : public MagnetTest, public ::testing::WithParamInterface<HeadCase> {};

TEST_P(MagnetHead, TakesTheFirstWornHeadAndClearsItsLetter) {
  const HeadCase& c = GetParam();
  Player& p = *player;
  p.head_a = c.a, p.head_b = c.b, p.head_c = c.c, p.head_d = c.d;
  // The head-less look is read from whether this renderer is enabled, not from a head flag, so
  // each case sets it explicitly.
  p.none_head->SetEnabled(c.noneShown);
  // Starts from a letter that is not empty, so that a cleared letter can be told from one left
  // alone.
  p.Head_Mat = "B";
  Magnet* m = MakeMagnet(true, false);
  Pass(*m);
  EXPECT_EQ(NameOf(m->target_gg), c.copy);
  // Wrapped in a string to compare the text; comparing two char pointers would compare addresses.
  const bool taken = std::string(c.copy) != "";
  EXPECT_EQ(p.no_head, taken);
  EXPECT_EQ(p.Head_Mat, c.headMatAfter);
  // head_b is set in this case too, yet only the meshes of the head that was taken may be hidden.
  if (std::string(c.copy) == "CopyHeadA") {
    EXPECT_FALSE(Shown(p.head_mesh_A_01) || Shown(p.head_mesh_A_02));
    EXPECT_TRUE(Shown(p.head_mesh_B_01) && Shown(p.head_mesh_B_02)) << "the B meshes stay shown";
  }
  if (std::string(c.copy) == "CopyHeadD") {
    EXPECT_FALSE(Shown(p.head_mesh_D_01));
  }
  if (std::string(c.copy) == "CopyNoHead") {
    EXPECT_FALSE(Shown(p.none_head));
    EXPECT_TRUE(Shown(p.head_mesh_D_01));
  }
  if (taken) {
    // The copy flies in a straight line from the head point, so its distance equals speed times
    // time: with a step of 0.02 s, 10 * 0.02 * 2 = 0.4 units. The pull point is about 10.5 units
    // from the head point, so the copy cannot have arrived yet.
    EXPECT_NEAR(glm::distance(m->target_gg->transform().position(),
                              p.head_position->position()),
                10.0f * Time::kFixedStep * 2, 1e-3f)
        << "spawned at the head point, flown two steps";
  }
}

// head_d is set in every case but the last, which shows that it yields to a lettered head and to
// the head-less look. Taking head D leaves Head_Mat at "B", while the other takes empty it. With
// nothing worn, neither no_head nor the letter changes.
INSTANTIATE_TEST_SUITE_P(
    Heads, MagnetHead,
    ::testing::Values(
        HeadCase{"AOverB", true, true, false, true, false, "CopyHeadA", ""},
        HeadCase{"C", false, false, true, true, false, "CopyHeadC", ""},
        HeadCase{"StartingHeadKeepsItsLetter", false, false, false, true, false, "CopyHeadD", "B"},
        HeadCase{"HeadlessLookBeforeHeadD", false, false, false, true, true, "CopyNoHead", ""},
        HeadCase{"NothingWorn", false, false, false, false, false, "", "B"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MagnetTest, TakesTheStartingHandsAsTheStartingCopiesAndHidesTheThinHands) {
  Player& p = *player;  // hand_none is set at creation
  // Unlike the starting head, the starting hands do lose their letter when taken, so one is set
  // here to see it go.
  p.Hand_Mat = "A";
  Magnet* m = MakeMagnet(false, true);
  Pass(*m);
  EXPECT_TRUE(p.no_hand);
  EXPECT_EQ(p.Hand_Mat, "");
  EXPECT_EQ(NameOf(m->target_hand_01), "CopyStart1");
  EXPECT_EQ(NameOf(m->target_hand_02), "CopyStart2");
  EXPECT_FALSE(Shown(p.thin_hand_01) || Shown(p.thin_hand_02));
}

TEST_F(MagnetTest, WornHandsGoWithTheLastOfTheirLetterTextures) {
  Player& p = *player;
  // The starting flag has to be cleared by hand, as no gate runs in this test.
  p.hand_none = false;
  p.hand_fat = true;
  // Two texture flags are set at once: for hands the later letter wins, so C is expected over B,
  // whereas heads go by the first flag set.
  p.hand_texture_b = true;
  p.hand_texture_c = true;
  Magnet* m = MakeMagnet(false, true);
  Pass(*m);
  EXPECT_EQ(NameOf(m->target_hand_01), "CopyFat1");
  EXPECT_EQ(NameOf(m->target_hand_02), "CopyFat2");
  EXPECT_FALSE(Shown(p.fat_hand_01) || Shown(p.fat_hand_02));
  // Only the pair that was taken is hidden; the thin hands were not the ones worn.
  EXPECT_TRUE(Shown(p.thin_hand_01));
  EXPECT_EQ(LookOf(m->target_hand_01), letterC.get());
  EXPECT_EQ(LookOf(m->target_hand_02), letterC.get());
}

// After two gates of a kind the magnet takes the part worn (the second), and the dude goes on
// without any: the part the first gate gave was replaced and does not come back to count.
TEST_F(MagnetTest, AfterTwoHeadGatesTakesTheWornHeadAndLeavesNone) {
  const Order* order = MakeOrder("fat", "B");
  // B comes first and A last, so A is the worn head and B the replaced one that must not come
  // back.
  for (bool Head::*letter : {&Head::head_B, &Head::head_A}) {
    Head* gate = MakeGate<Head>("HeadGate");
    gate->*letter = true;
    EnterGate(gate);
  }
  Player& p = *player;
  // Stops here if the gates did not dress the dude as intended, since the checks below would then
  // prove nothing.
  ASSERT_EQ(p.Head_Mat, "A");
  Magnet* m = MakeMagnet(true, false);
  Pass(*m);
  EXPECT_EQ(NameOf(m->target_gg), "CopyHeadA") << "the worn head flies";
  EXPECT_EQ(p.Head_Mat, "");
  EXPECT_TRUE(p.no_head);
  EXPECT_FALSE(p.head_a || p.head_b || p.head_c);
  for (const Ref<MeshRenderer>* mesh : {&p.head_mesh_A_01, &p.head_mesh_A_02, &p.head_mesh_B_01,
                                        &p.head_mesh_B_02, &p.head_mesh_C_01, &p.head_mesh_C_02}) {
    EXPECT_FALSE(Shown(*mesh));
  }
  // The body letter appears twice because the head is judged against the order's body letter. The
  // order asks for B, so a leftover head B would score here.
  const WInner::Letters wanted{order->Leg_Mat, order->Hand_Mat, order->Body_Mat, order->Body_Mat};
  EXPECT_FALSE(WInner::Judge(wanted, {"", "", "", p.Head_Mat}).head) << "head B does not count";

  // After four steps the copy has flown about 0.8 of its 10.5 units, so target_gg still holds it.
  // An unchanged ref therefore means that the second Pass spawned no new head.
  const Ref<GameObject> flown = m->target_gg;
  Pass(*m);  // a second magnet finds no head
  EXPECT_EQ(m->target_gg, flown);
  EXPECT_TRUE(p.no_head);

  Head* gate = MakeGate<Head>("HeadGate");
  gate->head_C = true;
  EnterGate(gate);
  Pass(*m);  // a gate gave a head again, and that is the one taken
  EXPECT_EQ(NameOf(m->target_gg), "CopyHeadC");
  EXPECT_EQ(p.Head_Mat, "");
}

TEST_F(MagnetTest, AfterTwoHandGatesTakesTheWornHandsAndLeavesNone) {
  MakeOrder("thin", "A");
  Hand_Slot* first = MakeSlot<Hand_Slot, Hand>(nullptr);
  first->type_dude = "A";
  EnterGate(first->thin->GetComponent<LimbGate>());
  Hand_Slot* second = MakeSlot<Hand_Slot, Hand>(nullptr);
  second->type_dude = "B";
  EnterGate(second->fat->GetComponent<LimbGate>());
  Player& p = *player;
  ASSERT_EQ(p.Hand_Mat, "B");
  Magnet* m = MakeMagnet(false, true);
  Pass(*m);
  EXPECT_EQ(NameOf(m->target_hand_01), "CopyFat1");
  EXPECT_EQ(LookOf(m->target_hand_01), letterB.get());
  EXPECT_EQ(p.Hand_Mat, "");
  EXPECT_TRUE(p.no_hand);
  // Flags from both gates must be gone, the replaced thin A hands as well as the fat B ones; one
  // left set could be taken by a later magnet.
  EXPECT_FALSE(p.hand_thin || p.hand_fat || p.hand_muscle || p.hand_none);
  EXPECT_FALSE(p.hand_texture_a || p.hand_texture_b || p.hand_texture_c);
  for (const Ref<MeshRenderer>* mesh : {&p.thin_hand_01, &p.thin_hand_02, &p.fat_hand_01,
                                        &p.fat_hand_02, &p.muscle_hand_01, &p.muscle_hand_02}) {
    EXPECT_FALSE(Shown(*mesh));
  }
}

TEST_F(MagnetTest, APartIsTakenOnceUntilAGateGivesItBack) {
  Player& p = *player;
  p.head_b = true;
  Magnet* m = MakeMagnet(true, true);
  Pass(*m);
  Ref<GameObject> head = m->target_gg;
  Ref<GameObject> hand = m->target_hand_01;
  ASSERT_TRUE(head && hand);
  // The object count also catches a copy that was spawned without being stored in a target ref.
  const std::size_t objects = world.objects().size();

  Pass(*m);
  EXPECT_EQ(world.objects().size(), objects) << "a second pass spawns nothing";
  EXPECT_EQ(m->target_gg, head);
  EXPECT_EQ(m->target_hand_01, hand);

  // Only the hand is given back. no_head stays set, so the next Pass may replace the hand copies
  // but not the head.
  p.no_hand = false;  // as a hand gate would
  p.hand_none = false;
  p.hand_muscle = true;
  Pass(*m);
  EXPECT_EQ(NameOf(m->target_hand_01), "CopyMuscle1");
  EXPECT_EQ(m->target_gg, head) << "the head is still gone";
}

TEST_F(MagnetTest, CopiesFlyToThePullPointAndAreLetGoThere) {
  Player& p = *player;
  p.head_a = true;
  Magnet* m = MakeMagnet(true, true, {0, 3, 4});
  Pass(*m);
  // The test keeps its own refs because the magnet clears target_gg on arrival, and the copies are
  // still inspected after that.
  Ref<GameObject> head = m->target_gg;
  Ref<GameObject> hand1 = m->target_hand_01;
  Ref<GameObject> hand2 = m->target_hand_02;
  ASSERT_TRUE(head && hand1 && hand2);
  // Taken after Pass, so the later comparison covers the 1.2 seconds in which the head flies in
  // and then rests.
  const Vec3 hand1At = hand1->transform().position();
  const Vec3 hand2At = hand2->transform().position();
  const Quat turned = head->transform().rotation();
  EXPECT_GT(std::abs(glm::angle(turned)), 0.1f) << "the head spins as it flies";

  Seconds(1.0);  // 5 units at 10 per second
  const Vec3 pull = m->Pos->position();
  EXPECT_EQ(m->target_gg, nullptr);
  ASSERT_TRUE(head) << "copies stay where they stopped";
  EXPECT_LT(glm::distance(head->transform().position(), pull), Magnet::kArrived);
  const Vec3 stopped = head->transform().position();
  Seconds(0.2);
  EXPECT_EQ(head->transform().position(), stopped);
  // A magnet that takes both parts flies only the head.
  ASSERT_TRUE(hand1 && hand2);
  EXPECT_EQ(hand1->transform().position(), hand1At);
  EXPECT_EQ(hand2->transform().position(), hand2At);

  // A hands-only magnet draws both hand copies in and lets them go there.
  p.no_hand = false;
  // The hand points lie 0.4 to either side, so each copy has about 5.02 units to fly, roughly half
  // a second at speed 10; the one second waited below is enough.
  Magnet* hands = MakeMagnet(false, true, {0, 3, 4});
  Pass(*hands);
  hand1 = hands->target_hand_01;
  hand2 = hands->target_hand_02;
  ASSERT_TRUE(hand1 && hand2);
  Seconds(1.0);
  EXPECT_EQ(hands->target_hand_01, nullptr);
  EXPECT_EQ(hands->target_hand_02, nullptr);
  for (const Ref<GameObject>* copy : {&hand1, &hand2}) {
    ASSERT_TRUE(*copy);
    EXPECT_LT(glm::distance((*copy)->transform().position(), hands->Pos->position()),
              Magnet::kArrived);
  }
}

TEST_F(MagnetTest, ACopyStartingAtThePullPointIsMovedOnceAndLetGo) {
  player->head_c = true;
  Magnet* m = MakeMagnet(true, false, {0, 0.85f, 0});  // 0.05 from the head point
  // Placed by hand instead of through Pass, which would run a second step and hide whether the
  // copy was let go in the very step that took it.
  m->transform().SetPosition(dude->transform().position());
  Steps(1);
  EXPECT_EQ(m->target_gg, nullptr);
  // A null target_gg would also be seen if nothing had been taken; no_head shows that the head
  // really went.
  EXPECT_TRUE(player->no_head);
}

}  // namespace
}  // namespace df::game::test
