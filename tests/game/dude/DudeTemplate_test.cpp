// The dude as the game spawns it: the template file with every named piece, its starting look,
// the pieces it spawns, and the five controllers that move it.
#include <set>
#include <string>
#include <vector>

#include "DudeTestKit.h"
#include "engine/scene/Assets.h"
#include "game/dude/Ragdoll_Leg.h"
#include "game/obstacles/Gar_Rag.h"

namespace df::game::test {
namespace {

// Spawns the dude from its template and checks that the file's wiring fits what Player expects:
// named renderers, animators, attachment points, textures and the pieces it spawns. The
// constructor sets the asset root first, since the template is found under it, and removes the
// base fixture's dude so that only the spawned one is left. The tests read the figure through its
// Player component and run a frame wherever a change has to spread to other pieces.
class DudeTemplateTest : public DudeTest {
 protected:
  DudeTemplateTest() {
    Assets::SetRoot(DF_ASSETS_DIR);
    world.DestroyImmediate(dude);  // the kit's hand-built dude; the template's replaces it
    spawned = Instantiate(LoadTemplate("templates/dude.json"), {0, 0, 0}, math::kIdentity);
    real = spawned->GetComponent<Player>();
  }

  // Pairs each of the 24 renderer fields with its name, so a failure can say which one is wrong.
  // The list is built anew on each call, and a field left unset in the template comes back as
  // null.
  std::vector<std::pair<std::string, MeshRenderer*>> Renderers() const {
    const Player& p = *real;
    return {{"head_mesh_A_01", p.head_mesh_A_01.Get()}, {"head_mesh_A_02", p.head_mesh_A_02.Get()},
            {"head_mesh_B_01", p.head_mesh_B_01.Get()}, {"head_mesh_B_02", p.head_mesh_B_02.Get()},
            {"head_mesh_C_01", p.head_mesh_C_01.Get()}, {"head_mesh_C_02", p.head_mesh_C_02.Get()},
            {"head_mesh_D_01", p.head_mesh_D_01.Get()}, {"none_head", p.none_head.Get()},
            {"thin_hand_01", p.thin_hand_01.Get()},     {"thin_hand_02", p.thin_hand_02.Get()},
            {"fat_hand_01", p.fat_hand_01.Get()},       {"fat_hand_02", p.fat_hand_02.Get()},
            {"muscle_hand_01", p.muscle_hand_01.Get()}, {"muscle_hand_02", p.muscle_hand_02.Get()},
            {"fat_leg_01", p.fat_leg_01.Get()},         {"fat_leg_02", p.fat_leg_02.Get()},
            {"fat_leg_03", p.fat_leg_03.Get()},         {"thin_leg_01", p.thin_leg_01.Get()},
            {"thin_leg_02", p.thin_leg_02.Get()},       {"muscle_leg_01", p.muscle_leg_01.Get()},
            {"muscle_leg_02", p.muscle_leg_02.Get()},   {"Body_rend_01", p.Body_rend_01.Get()},
            {"Body_rend_02", p.Body_rend_02.Get()},     {"Body_rend_Fat", p.Body_rend_Fat.Get()}};
  }

  GameObject* spawned = nullptr;
  Player* real = nullptr;
};

TEST_F(DudeTemplateTest, HasEveryNamedPieceAndStartsAsTheThinDudeWithHeadD) {
  ASSERT_NE(real, nullptr);
  EXPECT_EQ(spawned->tag, "Player");
  EXPECT_EQ(real->rb.Get(), spawned->GetComponent<Rigidbody>());
  EXPECT_FALSE(real->rb->useGravity) << "the dude waits for the run with gravity off";
  EXPECT_TRUE(real->head_d);
  // Two names wired to the same renderer would collapse into one entry, making this set smaller
  // than the 24 names. The second set gathers the names that are visible at the start.
  std::set<MeshRenderer*> distinct;
  std::set<std::string> shown;
  for (const auto& [name, r] : Renderers()) {
    ASSERT_NE(r, nullptr) << name;
    distinct.insert(r);
    if (r->enabled()) shown.insert(name);
  }
  EXPECT_EQ(distinct.size(), Renderers().size()) << "every name is a piece of its own";
  // The full set is compared, so a fat or muscle piece left on fails just as a missing thin one
  // does. Body_rend_Fat belongs to the starting look too.
  EXPECT_EQ(shown, (std::set<std::string>{"head_mesh_D_01", "thin_hand_01", "thin_hand_02",
                                          "thin_leg_01", "thin_leg_02", "Body_rend_01",
                                          "Body_rend_02", "Body_rend_Fat"}));
  for (Animator* a : real->Animators()) {
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a->controller, nullptr);
  }
  const auto five = real->Animators();
  // Wiring one animator into two slots would pass the null checks above but leave fewer than five
  // here.
  EXPECT_EQ(std::set<Animator*>(five.begin(), five.end()).size(), 5u);
  for (auto* point : {&real->head_position, &real->hand_position_01, &real->hand_position_02,
                      &real->Part_Pos, &real->Rag_Leg_Pos, &real->Gar_Tas_Pos}) {
    EXPECT_TRUE(*point);
  }
  // Compares texture identity: asking for a generated name again has to give the same texture the
  // template got.
  EXPECT_EQ(real->A_texture, Texture::Generated("gen:letter_A"));
  EXPECT_EQ(real->B_texture, Texture::Generated("gen:letter_B"));
  EXPECT_EQ(real->C_texture, Texture::Generated("gen:letter_C"));
  EXPECT_GT(real->jump_force, 0.0f);
  EXPECT_TRUE(real->part_right && real->part_wrong && real->Part);
}

// The figure shown after a lost judgement wears its head on its neck: the lowest point of each
// head's face meets the top of the neck (no gap, no head sunk into the shoulders).
TEST_F(DudeTemplateTest, TheLoseFiguresHeadsSitOnItsNeck) {
  const Player& p = *real;
  const Transform* neck = p.Inst_Dude->transform().Find("Neck");
  ASSERT_NE(neck, nullptr);
  // World heights of the lowest and highest point of a piece's mesh, unrotated pieces only.
  auto span = [](const Transform& t) {
    const Mesh& mesh = *t.GetComponent<MeshRenderer>()->mesh;
    // Mesh bounds are local, so they are scaled and then moved to the piece's height. With y = 2,
    // s = 0.5 and bounds from -1 to 1, the span is 1.5 to 2.5. Rotation is left out, which would
    // make the result wrong for a tilted piece.
    const float y = t.position().y, s = t.lossyScale().y;
    return std::pair{y + s * mesh.boundsMin.y, y + s * mesh.boundsMax.y};
  };
  const float neckTop = span(*neck).second;
  for (const Ref<GameObject>* head : {&p.a_head_ins, &p.b_head_ins, &p.c_head_ins, &p.d_head_ins}) {
    const Transform* face = (*head)->transform().Find("Face");
    ASSERT_NE(face, nullptr) << (*head)->name;
    // The tolerance works both ways: a face more than 0.03 above the neck's top is a gap, and one
    // more than 0.03 below it is sunk in.
    EXPECT_NEAR(span(*face).first, neckTop, 0.03f) << (*head)->name;
  }
}

TEST_F(DudeTemplateTest, SpawnedPiecesCarryTheirTwoSkins) {
  ASSERT_TRUE(real->Rag_Leg && real->Gar_Tas);
  GameObject* legs = Instantiate(real->Rag_Leg, {0, 5, 0}, math::kIdentity);
  auto* rag = legs->GetComponentInChildren<Ragdoll_Leg>();
  ASSERT_NE(rag, nullptr);
  // The skins must also differ, or choosing between them would change nothing on screen.
  EXPECT_TRUE(rag->skin_01 && rag->skin_02 && rag->skin_01 != rag->skin_02);
  GameObject* arms = Instantiate(real->Gar_Tas, {0, 5, 0}, math::kIdentity);
  auto* gar = arms->GetComponentInChildren<Gar_Rag>();
  ASSERT_NE(gar, nullptr);
  EXPECT_TRUE(gar->skin_01 && gar->skin_02 && gar->skin_01 != gar->skin_02);
  EXPECT_GT(gar->Duration, 0.0f) << "the loose arms go away by themselves";
}

// A piece following its named renderer: the dude's other leg shows and wears the letter with it.
TEST_F(DudeTemplateTest, PiecesThatCompleteTheFigureFollowTheirNamedRenderer) {
  // Followers catch up while a frame runs, so one is run before the first check and after each
  // change to the named renderer.
  Frames(1);
  Transform* otherShin = spawned->transform().Find("Model/Body/Hips/ThinLegR/KneeR/ThinShinR");
  ASSERT_NE(otherShin, nullptr);
  auto* shin = otherShin->GetComponent<MeshRenderer>();
  EXPECT_TRUE(shin->enabled());
  // The letter goes on thin_leg_02 only. The shin is a separate renderer that nothing here touches
  // directly, so its texture and later its hiding can only come from following.
  real->PutLetter(real->thin_leg_02.Get(), "C");
  Frames(1);
  EXPECT_EQ(shin->renderedMaterial().mainTexture, real->C_texture);
  real->thin_leg_02->SetEnabled(false);
  Frames(1);
  EXPECT_FALSE(shin->enabled());
}

}  // namespace
}  // namespace df::game::test
