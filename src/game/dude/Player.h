#pragma once
// Player is the dude's body: the one record of which head, hands, legs and body texture it
// wears, which parts it has lost, whether it hangs, jumps or stands on the ground, and the five
// animation controllers that play its moves. Gates, the magnet, the hang obstacle, the path
// runner and the finish read and write its public fields directly.
//
// It also reacts by itself, on its own object (which carries the dude's Rigidbody and its
// collider, tagged "Player"):
//   creation             rb <- the Rigidbody on this object; hand_none <- true; the world
//                        gravity back to normal, so each attempt starts afresh
//   first frame in Play  "start" on the five controllers, gravity of rb on (once)
//   "Ground" contact     begin: ground, "air" false, jump cleared; end of the last one: ground
//                        off, "air" true
//   trigger volumes      "Gravity_Start" / "Gravity_Stop" set the world gravity;
//                        "Jump" (with legs) pushes up for one physics step and sets jump;
//                        "Hang_Start" (with hands) fires "hang", sets hang, gravity off;
//                        "Saw" cuts the legs, or, when they are gone already, ends the level;
//   falling              in Play, a dude that drops kFallDepth below the lowest point of
//                        the level's path (off an edge, into a gap) ends the attempt as a
//                        saw's death does: GameOver, the game-over panel 1 s later
//                        (hazard {tag "Fall", effect "death"})
//   left behind          in Play, a dude the running runner leaves more than kMostLag
//                        behind (a slope it cannot climb) ends the attempt the same way
//                        (hazard {tag "Stuck", effect "death"}), so no level holds a run
//                        for ever
//                        "Sens" tears the hands off (their letter and kind go with them,
//                        as the legs' letter goes with a saw's cut) and ends a hang.
// Each reaction writes a `hazard` {tag, effect} trace event.
//
// Every animation parameter goes to the five controllers together, always in the order of
// Animators(), so whichever body meshes are shown play the same move.
//
// Lifetimes: one Player per level, found by others with FindObjectOfType<Player>. Every
// reference is a weak handle; an unset or destroyed one makes its step do nothing. Spawned
// pieces (cut effect, cut legs, torn-off hands) are placed in world space, unparented, and
// removed by themselves or by the next scene load.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Template.h"

namespace df {
class Animator;
class Collider;
class GameObject;
class MeshRenderer;
class Rigidbody;
class Texture;
class Transform;
struct Collision;
}  // namespace df

namespace df::game {

class Player : public Component {
 public:
  // World gravity inside and after a "Gravity_Start" volume, and after a "Gravity_Stop" one
  // (m/s²).
  static inline const Vec3 kStrongGravity{0.0f, -80.0f, 0.0f};
  static inline const Vec3 kNormalGravity{0.0f, -9.81f, 0.0f};
  // How far below the lowest point of the level's path a falling dude is lost (world units).
  static constexpr float kFallDepth = 10.0f;
  // How far behind the point the runner carries it to a running dude may fall before it is
  // lost (world units along the path): a jump's landing lags about 2; a slope too steep to
  // climb holds the dude at its foot while the runner goes on.
  static constexpr float kMostLag = 4.0f;

  // Animation controllers (scene).
  Ref<Animator> thin_feet_body_animator;  // thin legs and the body
  Ref<Animator> fat_feet_animator;
  Ref<Animator> muscle_feet_animator;
  Ref<Animator> fat_hand_animator;
  Ref<Animator> muscle_hand_animator;

  // Physics.
  Ref<Rigidbody> rb;       // looked up on this object at creation
  float jump_force = 0.0f;  // newtons, applied for one physics step by a jump pad

  // Attachment points (scene).
  Ref<Transform> head_position;
  Ref<Transform> hand_position_01;
  Ref<Transform> hand_position_02;
  Ref<Transform> Part_Pos;      // where the saw's cut effect appears
  Ref<Transform> Rag_Leg_Pos;   // where the cut legs appear
  Ref<Transform> Gar_Tas_Pos;   // where the torn-off hands appear

  // State flags (run time).
  bool once_anim = false;  // the start of the run has been handled
  bool no_leg = false;     // the legs were cut off: the dude crawls
  bool no_hand = false;
  bool no_head = false;
  bool ground = false;  // touching a body tagged "Ground"
  bool hang = false;
  bool jump = false;  // from a jump pad until the next "Ground" contact

  // Head.
  Ref<MeshRenderer> head_mesh_A_01;
  Ref<MeshRenderer> head_mesh_A_02;
  Ref<MeshRenderer> head_mesh_B_01;
  Ref<MeshRenderer> head_mesh_B_02;
  Ref<MeshRenderer> head_mesh_C_01;
  Ref<MeshRenderer> head_mesh_C_02;
  Ref<MeshRenderer> head_mesh_D_01;
  Ref<MeshRenderer> none_head;  // the head-less starting look
  bool head_a = false;
  bool head_b = false;
  bool head_c = false;
  bool head_d = false;  // scene: the dude starts with head D
  std::string Head_Mat;

  // Hands: _01 left, _02 right.
  Ref<MeshRenderer> thin_hand_01;
  Ref<MeshRenderer> thin_hand_02;
  Ref<MeshRenderer> fat_hand_01;
  Ref<MeshRenderer> fat_hand_02;
  Ref<MeshRenderer> muscle_hand_01;
  Ref<MeshRenderer> muscle_hand_02;
  bool hand_thin = false;
  bool hand_fat = false;
  bool hand_muscle = false;
  bool hand_none = false;
  bool hand_texture_a = false;
  bool hand_texture_b = false;
  bool hand_texture_c = false;
  std::string Hand_Mat;

  // Legs: the _02 pieces are the ones a saw cuts off; fat_leg_03 goes with the fat legs but is
  // never textured or cut.
  Ref<MeshRenderer> fat_leg_01;
  Ref<MeshRenderer> fat_leg_02;
  Ref<MeshRenderer> fat_leg_03;
  Ref<MeshRenderer> thin_leg_01;
  Ref<MeshRenderer> thin_leg_02;
  Ref<MeshRenderer> muscle_leg_01;
  Ref<MeshRenderer> muscle_leg_02;
  bool leg_a = false;
  bool leg_b = false;
  bool leg_c = false;
  std::string Leg_Mat;

  // Body.
  Ref<MeshRenderer> Body_rend_01;
  Ref<MeshRenderer> Body_rend_02;
  Ref<MeshRenderer> Body_rend_Fat;
  std::string Body_Mat;

  // The three letter textures (scene).
  std::shared_ptr<const Texture> A_texture;
  std::shared_ptr<const Texture> B_texture;
  std::shared_ptr<const Texture> C_texture;

  // Templates (scene).
  Template Part;        // cut effect
  Template Rag_Leg;     // cut legs, with a Ragdoll_Leg
  Template Gar_Tas;     // torn-off hands, with a Gar_Rag
  Template part_right;  // gate feedback: the letter fits the order
  Template part_wrong;  // gate feedback: it does not

  // The heads and hands the gates gave, in the order given: the last is the one worn. A magnet
  // takes the last and leaves the dude without the part (run time).
  struct HandsGiven {
    std::string type;    // "thin", "fat" or "muscle"
    std::string letter;  // "A", "B" or "C"
  };
  std::vector<std::string> headsGiven;
  std::vector<HandsGiven> handsGiven;

  // The hang bar's grip the dude holds (run time; set by the hang obstacle).
  Ref<GameObject> turba_dude;

  // The stand-alone figure shown after the judgement (scene).
  Ref<GameObject> Inst_Dude;
  Ref<GameObject> a_head_ins;
  Ref<GameObject> b_head_ins;
  Ref<GameObject> c_head_ins;
  Ref<GameObject> d_head_ins;  // the starting head, for a dude that took no head gate
  Ref<MeshRenderer> chen_ins;
  Ref<MeshRenderer> gar_01_ins;
  Ref<MeshRenderer> gar_02_ins;
  Ref<MeshRenderer> hol_01_ins;
  Ref<MeshRenderer> hol_02_ins;
  Ref<GameObject> part_01;
  Ref<GameObject> part_02;

  // The five controllers in the one order every parameter is set in (unset ones are null).
  [[nodiscard]] std::array<Animator*, 5> Animators() const;
  void SetAnimatorsBool(std::string_view name, bool value);
  void SetAnimatorsTrigger(std::string_view name);

  // The dude's texture of a letter ("A", "B" or "C"), or null for anything else.
  [[nodiscard]] std::shared_ptr<const Texture> LetterTexture(std::string_view letter) const;
  // Puts the dude's texture of `letter` on the renderer's own material; an unset renderer or
  // an unknown letter changes nothing.
  void PutLetter(MeshRenderer* renderer, std::string_view letter) const;

  void Awake() override;
  void Update() override;
  void OnCollisionEnter(Collision& collision) override;
  void OnCollisionExit(Collision& collision) override;
  void OnTriggerEnter(Collider& other) override;

 private:
  void SetGravity(Vec3 gravity, std::string_view tag);
  void Jump();
  void HangStart();
  void CutLegs();
  // Ends the attempt: the dying pose, the view frozen, GameOver, the game-over panel 1 s
  // later. `tag` names the cause in the trace.
  void Die(std::string_view tag);
  // Whether the dude has fallen below the level (the lowest path point, kept per path).
  bool FellOff();
  // Whether the runner is running and the dude has fallen more than kMostLag behind it.
  bool LeftBehind() const;
  void TearHands();
  void SetBodyGravity(bool on);
  // Spawns `piece` at the attachment point's position, unrotated; null when either is unset.
  GameObject* Spawn(const Template& piece, const Ref<Transform>& at);

  std::vector<Ref<Collider>> groundContacts_;  // "Ground" colliders touched now
  ObjectId lowestOf_{};      // the path whose lowest point is kept
  float lowest_ = 0.0f;      // its lowest point's height (world)
};

}  // namespace df::game
