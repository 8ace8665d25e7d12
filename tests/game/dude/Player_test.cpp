// The dude's reactions: the start of the run, ground contact, gravity zones, jump pads, hang
// start, saws (cut, then death), the "Sens" tear-off, and the five controllers set together.
#include <string>
#include <vector>

#include "DudeTestKit.h"
#include "engine/services/SplinePath.h"
#include "game/dude/Ragdoll_Leg.h"
#include "game/obstacles/Gar_Rag.h"

namespace df::game::test {
namespace {

using PlayerTest = DudeTest;

// The dude's pieces are hidden by disabling their renderer, so this reads the enabled flag and not
// the active state of the object.
bool Shown(const Ref<MeshRenderer>& r) { return r->enabled(); }

// Joins each event into "tag effect", such as "Saw cut", in trace order. A single comparison with
// a list then checks the number of events, their order and their content.
std::vector<std::string> Effects(const std::vector<nlohmann::json>& hazards) {
  std::vector<std::string> out;
  for (const auto& h : hazards) out.push_back(h["tag"].get<std::string>() + " " + h["effect"].get<std::string>());
  return out;
}

TEST_F(PlayerTest, FirstFrameInPlayStartsTheRunAndSwitchesGravityOnOnce) {
  EXPECT_EQ(player->rb.Get(), rb);
  EXPECT_TRUE(player->hand_none);
  EXPECT_EQ(AllAnimators(), animators) << "thin/body, fat, muscle legs, then fat and muscle hands";

  Frames(3);
  EXPECT_FALSE(rb->useGravity) << "the dude waits with gravity off before the run";
  EXPECT_EQ(OnAll("start"), Five(false));

  // The state change alone does not start the run; the dude picks it up in its next frame, hence
  // the Frames(1) before the checks.
  gm->SetState(GameState::Play);
  Frames(1);
  EXPECT_EQ(OnAll("start"), Five(true));
  EXPECT_TRUE(rb->useGravity);
  EXPECT_TRUE(player->once_anim);

  // A hang switches gravity off; later frames in Play must not switch it back on.
  Enter("Hang_Start");
  Frames(5);
  EXPECT_FALSE(rb->useGravity);
}

TEST_F(PlayerTest, GroundContactSetsGroundAndAirAndEndsAJump) {
  // The top of each floor is at y 0. The first spans z -20 to 20 and the second z 80 to 120, so
  // the dude can never touch both.
  Ground({0, -0.5f, 0}, {40, 1, 40});
  Ground({0, -0.5f, 100}, {40, 1, 40}, "Untagged");
  rb->useGravity = true;
  player->jump = true;
  dude->transform().SetPosition({0, 1.5f, 0});
  // 60 steps are 1.2 s, while falling 1.5 units under normal gravity takes about 0.55 s, so the
  // dude has landed and settled by the checks.
  Steps(60);
  EXPECT_TRUE(player->ground);
  EXPECT_FALSE(player->jump);
  EXPECT_EQ(OnAll("air"), Five(false));

  dude->transform().SetPosition({0, 5, 0});
  Steps(1);
  EXPECT_FALSE(player->ground);
  EXPECT_EQ(OnAll("air"), Five(true));

  // Landing on a floor that is not "Ground" changes nothing.
  player->jump = true;
  dude->transform().SetPosition({0, 1.5f, 100});
  Steps(60);
  EXPECT_FALSE(player->ground);
  EXPECT_TRUE(player->jump);
  EXPECT_EQ(OnAll("air"), Five(true));
}

// A floor made of pieces that overlap where they meet: running from one piece onto the next
// ends the first contact while the dude still stands on the second.
TEST_F(PlayerTest, SteppingFromOneGroundPieceToTheNextKeepsTheDudeOnTheGround) {
  // The pieces span z -2 to 2 and z 1.8 to 5.8, so they share 0.2 units. There the second contact
  // begins before the first one ends, and code that cleared ground on any lost contact would fail.
  Ground({0, -0.5f, 0}, {4, 1, 4});
  Ground({0, -0.5f, 3.8f}, {4, 1, 4});
  rb->useGravity = true;
  Steps(30);
  ASSERT_TRUE(player->ground);
  for (int i = 0; i < 80; ++i) {  // from z 0 to z 8: across the seam, then off the far edge
    // Only z is set by hand. The height is read back from physics, so the dude keeps resting on
    // the floor instead of being lifted off it or pushed into it.
    dude->transform().SetPosition({0, dude->transform().position().y, i * 0.1f});
    Steps(1);
    // Checked up to z 4.9, well short of the edge at 5.8, because the exact step at which contact
    // ends there depends on the dude's own width. The last position, z 7.9, is clear of the floor.
    if (i < 50) {
      ASSERT_TRUE(player->ground) << "at z " << i * 0.1f;
      ASSERT_EQ(OnAll("air"), Five(false)) << "at z " << i * 0.1f;
    }
  }
  EXPECT_FALSE(player->ground);
  EXPECT_EQ(OnAll("air"), Five(true));
}

// Gravity belongs to the physics world, not to the dude, so it stays as set until another zone
// changes it. The untagged volume and the ten frames show that neither leaving the zone nor time
// resets it, and that such a volume leaves no trace event.
TEST_F(PlayerTest, GravityZonesSetTheWorldGravityAndNothingPutsItBack) {
  OpenTrace();
  Enter("Gravity_Start");
  EXPECT_EQ(physics.gravity(), Vec3(0, -80, 0));
  Enter("Untagged");
  Frames(10);
  EXPECT_EQ(physics.gravity(), Vec3(0, -80, 0));
  Enter("Gravity_Stop");
  EXPECT_EQ(physics.gravity(), Vec3(0, -9.81f, 0));
  EXPECT_EQ(Effects(TraceEvents("hazard")),
            (std::vector<std::string>{"Gravity_Start gravity", "Gravity_Stop gravity"}));
}

TEST_F(PlayerTest, AnAttemptLostInStrongGravityDoesNotHandItToTheNext) {
  Enter("Gravity_Start");
  gm->SetState(GameState::GameOver);
  Frames(5);
  EXPECT_EQ(physics.gravity(), Vec3(0, -80, 0)) << "the lost attempt keeps it";
  // The replay's dude: a new scene, the same physics world.
  world.DestroyImmediate(dude);
  GameObject* next = world.CreateObject("Dude");
  next->AddComponent<Rigidbody>();
  // There is no frame or step between this and the check, so gravity has to be restored while the
  // new Player is being created.
  next->AddComponent<Player>();
  EXPECT_EQ(physics.gravity(), Vec3(0, -9.81f, 0));
}

TEST_F(PlayerTest, JumpPadPushesAlongTheDudesUpForOneStep) {
  OpenTrace();
  rb->mass = 2.0f;
  dude->transform().SetRotation(math::Euler(0, 0, 90));  // the dude's up is sideways now
  const Vec3 up = dude->transform().up();
  // Makes sure the dude's up has no vertical part left; otherwise a push along the world's up
  // could pass as well.
  ASSERT_LT(std::abs(up.y), 1e-4f);
  Enter("Jump");
  EXPECT_TRUE(player->jump);
  Steps(1);  // the step after the entry applies the force
  // A force held for one step changes velocity by force times step divided by mass. The mass of 2
  // matters: a push that ignored it would come out twice as fast and fail.
  const Vec3 expected = up * (player->jump_force * Time::kFixedStep / rb->mass);
  EXPECT_LT(glm::distance(rb->velocity(), expected), 1e-3f);
  // With gravity still off nothing else changes the velocity, so a force that stayed on would show
  // as four times the expected speed.
  Steps(3);
  EXPECT_LT(glm::distance(rb->velocity(), expected), 1e-3f) << "a force for one step, not a lasting push";
  EXPECT_EQ(Effects(TraceEvents("hazard")), std::vector<std::string>{"Jump jump"});
}

TEST_F(PlayerTest, JumpPadDoesNothingForACrawlingDude) {
  player->no_leg = true;
  Enter("Jump");
  // A pad's force lands in the step after the entry, so the steps must run before a velocity of
  // zero proves anything.
  Steps(2);
  EXPECT_FALSE(player->jump);
  EXPECT_EQ(rb->velocity(), Vec3(0, 0, 0));
}

TEST_F(PlayerTest, HangStartNeedsHands) {
  // Switched on by hand so that the refused hang, which must leave gravity alone, can be told from
  // the accepted one, which turns it off.
  rb->useGravity = true;
  player->no_hand = true;
  Enter("Hang_Start");
  EXPECT_FALSE(player->hang);
  EXPECT_TRUE(rb->useGravity);
  EXPECT_EQ(OnAll("hang"), Five(false));

  player->no_hand = false;
  Enter("Hang_Start");
  EXPECT_TRUE(player->hang);
  EXPECT_FALSE(rb->useGravity);
  EXPECT_EQ(OnAll("hang"), Five(true));
}

// Leg letters set before the first cut, and the letter the cut legs then wear ("" = the
// piece's own look).
struct CutCase {
  const char* name;
  bool a, b, c;
  const char* letter;
};

class SawCut : public DudeTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(SawCut, CutsTheLegsAndLeavesThemWithTheFirstLetterSet) {
  const CutCase& k = GetParam();
  OpenTrace();
  player->leg_a = k.a;
  player->leg_b = k.b;
  player->leg_c = k.c;
  // Set to "B" in every case, even where "A" or no letter is expected. The cut legs must therefore
  // take their look from the leg flags, not from this field.
  player->Leg_Mat = "B";
  // The dude is turned so that the identity rotations checked below show that the effect and the
  // cut legs do not take over its rotation.
  dude->transform().SetRotation(math::Euler(0, 90, 0));
  const Vec3 partAt = player->Part_Pos->position();
  const Vec3 legsAt = player->Rag_Leg_Pos->position();

  Enter("Saw");
  EXPECT_TRUE(player->no_leg);
  EXPECT_EQ(OnAll("crawl"), Five(true));
  EXPECT_FALSE(Shown(player->thin_leg_02));
  EXPECT_FALSE(Shown(player->fat_leg_02));
  EXPECT_FALSE(Shown(player->muscle_leg_02));
  EXPECT_TRUE(Shown(player->thin_leg_01) && Shown(player->fat_leg_01) &&
              Shown(player->muscle_leg_01) && Shown(player->fat_leg_03))
      << "only the _02 pieces are cut";
  EXPECT_EQ(player->Leg_Mat, "");
  EXPECT_FALSE(player->leg_a || player->leg_b || player->leg_c);

  GameObject* effect = world.Find("CutEffect");
  ASSERT_NE(effect, nullptr);
  EXPECT_LT(glm::distance(effect->transform().position(), partAt), 1e-4f);
  EXPECT_EQ(effect->transform().rotation(), math::kIdentity);
  GameObject* legs = world.Find("CutLegs");
  ASSERT_NE(legs, nullptr);
  EXPECT_LT(glm::distance(legs->transform().position(), legsAt), 1e-4f);
  EXPECT_EQ(legs->transform().rotation(), math::kIdentity);

  auto* piece = legs->GetComponent<Ragdoll_Leg>();
  const std::string letter = k.letter;
  // Textures are compared as pointers, so the case without a letter passes only if Load returns
  // the same object for the same name.
  const auto want = letter.empty() ? Texture::Load("gen:white") : player->LetterTexture(letter);
  EXPECT_EQ(piece->skin_01->renderedMaterial().mainTexture, want);
  EXPECT_EQ(piece->skin_02->renderedMaterial().mainTexture, want);
  EXPECT_EQ(Effects(TraceEvents("hazard")), std::vector<std::string>{"Saw cut"});
}

// "BAndC" and "AAndC" set two flags at once and fix the priority: b wins over c, and a wins over
// c.
INSTANTIATE_TEST_SUITE_P(Letters, SawCut,
                         ::testing::Values(CutCase{"NoLetter", false, false, false, ""},
                                           CutCase{"B", false, true, false, "B"},
                                           CutCase{"BAndC", false, true, true, "B"},
                                           CutCase{"AAndC", true, false, true, "A"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, SecondSawEndsTheLevelWithTheGameOverPanelOneSecondLater) {
  OpenTrace();
  // Both are set first, so finding them empty after the death shows that the camera was really
  // released.
  camera->follow = &dude->transform();
  camera->lookAt = &dude->transform();
  gm->SetState(GameState::Play);
  Frames(1);
  Volume("Saw", {0, 1, 3});
  GameObject* second = Volume("Saw", {0, 1, 6});
  // Kept inactive until the first cut has been checked, so that only one saw can act at a time.
  second->SetActive(false);
  dude->transform().SetPosition({0, 1, 3});
  Steps(1);
  ASSERT_TRUE(player->no_leg);
  EXPECT_TRUE(gm->CheckState(GameState::Play));

  second->SetActive(true);
  dude->transform().SetPosition({0, 1, 6});
  Steps(1);
  EXPECT_EQ(OnAll("die"), Five(true));
  EXPECT_TRUE(gm->CheckState(GameState::GameOver));
  EXPECT_FALSE(camera->follow);
  EXPECT_FALSE(camera->lookAt);
  EXPECT_TRUE(hud->activeSelf()) << "panel changes never land within the call";
  Frames(1);
  EXPECT_FALSE(hud->activeSelf()) << "the HUD goes at once";
  // The two waits bracket the one-second delay: the panel is still closed after about 0.9 s and
  // open after about 1.05 s.
  Seconds(0.9);
  EXPECT_FALSE(gameOver->activeSelf());
  Seconds(0.15);
  EXPECT_TRUE(gameOver->activeSelf());
  EXPECT_EQ(Effects(TraceEvents("hazard")), (std::vector<std::string>{"Saw cut", "Saw death"}));
}

TEST_F(PlayerTest, FallingBelowTheLevelEndsTheAttemptAsADeath) {
  OpenTrace();
  GameObject* level = world.CreateObject("Level");
  auto* path = level->AddComponent<SplinePath>();
  // The fall limit is measured from the lowest point of the path, y 0. The dude is placed at z 10,
  // where the path is still higher, so a limit taken from the nearest point would end the attempt
  // too early.
  path->points = PathPoints({{0, 2, 0}, {0, 0, 20}, {0, 2, 40}});  // lowest at 0, halfway
  path->Rebuild();
  gm->path = path;
  gm->SetState(GameState::Play);
  Frames(1);
  // Must come after the first frame in Play, since that frame switches gravity on.
  rb->useGravity = false;  // the fall is placed by hand
  dude->transform().SetPosition({0, -Player::kFallDepth + 0.1f, 10});
  Frames(1);
  EXPECT_TRUE(gm->CheckState(GameState::Play)) << "not yet below the level";
  dude->transform().SetPosition({0, -Player::kFallDepth - 0.1f, 10});
  Frames(1);
  EXPECT_EQ(OnAll("die"), Five(true));
  EXPECT_TRUE(gm->CheckState(GameState::GameOver));
  Seconds(1.05);
  EXPECT_TRUE(gameOver->activeSelf());
  EXPECT_FALSE(hud->activeSelf());
  EXPECT_EQ(Effects(TraceEvents("hazard")), (std::vector<std::string>{"Fall death"}));
}

// A leg gate as the gates give legs back: the crawl ends, thin legs of letter B are shown.
class FixtureLegGate : public Component {
 public:
  void OnTriggerEnter(Collider& other) override {
    auto* p = other.GetComponent<Player>();
    if (!p) return;
    // Clearing no_leg is what makes the next saw cut instead of kill, and the crawl animation has
    // to end along with it.
    if (p->no_leg) {
      p->SetAnimatorsBool("crawl", false);
      p->no_leg = false;
    }
    for (auto* r : {&p->fat_leg_01, &p->fat_leg_02, &p->fat_leg_03, &p->muscle_leg_01, &p->muscle_leg_02}) {
      (*r)->SetEnabled(false);
    }
    for (auto* r : {&p->thin_leg_01, &p->thin_leg_02}) {
      (*r)->SetEnabled(true);
      p->PutLetter(r->Get(), "B");
    }
    // The flag and the letter are set together: a later cut reads the flag to dress the loose
    // legs, so without it they would keep their own look.
    p->leg_b = true;
    p->Leg_Mat = "B";
    Destroy(&gameObject());
  }
};

// Runs saw, gate, saw, saw. The second saw finds legs again and cuts them; the third finds none
// and ends the level.
TEST_F(PlayerTest, LegGateBetweenSawsGivesLegsBackSoTheNextSawCutsAgain) {
  gm->SetState(GameState::Play);
  Frames(1);
  const float z[] = {3, 6, 9, 12};
  GameObject* saw1 = Volume("Saw", {0, 1, z[0]});
  GameObject* gate = Volume("Untagged", {0, 1, z[1]});
  gate->AddComponent<FixtureLegGate>();
  GameObject* saw2 = Volume("Saw", {0, 1, z[2]});
  GameObject* saw3 = Volume("Saw", {0, 1, z[3]});
  (void)saw1;
  (void)saw2;
  (void)saw3;
  // Places the dude directly at a volume and runs one step, enough for the entry to be reported.
  // Nothing between two stops is touched.
  auto runTo = [&](float at) {
    dude->transform().SetPosition({0, 1, at});
    Steps(1);
  };
  runTo(z[0]);
  ASSERT_TRUE(player->no_leg);
  runTo(z[1]);
  EXPECT_FALSE(player->no_leg);
  EXPECT_EQ(OnAll("crawl"), Five(false));
  EXPECT_TRUE(Shown(player->thin_leg_02));
  // Renamed so that the next Find("CutLegs") returns the legs of the second cut and not these.
  world.Find("CutLegs")->name = "FirstCutLegs";

  runTo(z[2]);
  EXPECT_TRUE(player->no_leg) << "the legs are cut again";
  EXPECT_TRUE(gm->CheckState(GameState::Play));
  EXPECT_EQ(OnAll("die"), Five(false));
  EXPECT_FALSE(Shown(player->thin_leg_02));
  GameObject* legs = world.Find("CutLegs");
  ASSERT_NE(legs, nullptr);
  EXPECT_EQ(legs->GetComponent<Ragdoll_Leg>()->skin_01->renderedMaterial().mainTexture, letterB);
  EXPECT_EQ(player->Leg_Mat, "");

  runTo(z[3]);
  EXPECT_TRUE(gm->CheckState(GameState::GameOver));
}

TEST_F(PlayerTest, SensTearsTheHandsOffAndEndsTheHang) {
  OpenTrace();
  player->hand_thin = true;
  player->hand_texture_c = true;
  player->Hand_Mat = "C";
  Enter("Hang_Start");
  GameObject* bar = world.CreateObject("Bar");
  player->turba_dude = bar;
  // The hang must have switched gravity off first; otherwise gravity being on after the tear would
  // prove nothing.
  ASSERT_FALSE(rb->useGravity);

  Enter("Sens");
  EXPECT_TRUE(player->no_hand);
  EXPECT_FALSE(player->hang);
  EXPECT_TRUE(rb->useGravity);
  EXPECT_EQ(OnAll("hang_stop"), Five(true));
  // All six hand pieces must be hidden, not just the thin pair that the flags name.
  for (auto* hand : {&player->thin_hand_01, &player->thin_hand_02, &player->fat_hand_01,
                     &player->fat_hand_02, &player->muscle_hand_01, &player->muscle_hand_02}) {
    EXPECT_FALSE(Shown(*hand));
  }
  EXPECT_EQ(player->Hand_Mat, "") << "torn-off hands count for nothing at the finish";
  EXPECT_FALSE(player->hand_thin || player->hand_texture_c);
  GameObject* arms = world.Find("LooseArms");
  ASSERT_NE(arms, nullptr);
  EXPECT_EQ(arms->GetComponent<Gar_Rag>()->skin_01->renderedMaterial().mainTexture, letterC);
  EXPECT_EQ(arms->GetComponent<Gar_Rag>()->skin_02->renderedMaterial().mainTexture, letterC);
  // The bar is looked up only after a frame has passed, so its removal may wait until the end of
  // that frame.
  Frames(1);
  EXPECT_EQ(world.Find("Bar"), nullptr) << "the bar goes with the hands";
  EXPECT_EQ(Effects(TraceEvents("hazard")), (std::vector<std::string>{"Hang_Start hang", "Sens tear"}));
}

// There is no guard on "Sens": with no hands and no hang it still sets hang_stop and drops a pair
// of loose arms.
TEST_F(PlayerTest, SensAlsoActsOnADudeThatNeitherHangsNorHasHands) {
  player->no_hand = true;
  Enter("Sens");
  EXPECT_TRUE(player->no_hand);
  EXPECT_EQ(OnAll("hang_stop"), Five(true));
  GameObject* arms = world.Find("LooseArms");
  ASSERT_NE(arms, nullptr);
  EXPECT_EQ(arms->GetComponent<Gar_Rag>()->skin_01->renderedMaterial().mainTexture,
            Texture::Load("gen:white"))
      << "without a hand letter the arms keep their own look";
}

}  // namespace
}  // namespace df::game::test
