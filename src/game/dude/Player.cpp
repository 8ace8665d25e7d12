#include "game/dude/Player.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/FollowCamera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/services/SplinePath.h"
#include "game/dude/Ragdoll_Leg.h"
#include "game/flow/Cues.h"
#include "game/flow/GameManager.h"
#include "game/flow/PanelManager.h"
#include "game/obstacles/Gar_Rag.h"
#include "game/steering/Movement.h"

namespace df::game {
namespace {

void Hide(const Ref<MeshRenderer>& renderer) {
  if (MeshRenderer* r = renderer.Get()) r->SetEnabled(false);
}

void EmitHazard(std::string_view tag, std::string_view effect) {
  if (Trace::IsOpen()) Trace::Emit("hazard", {{"tag", tag}, {"effect", effect}});
}

// The letter of the first set flag of A, B, C, or "" when none is set.
std::string_view FirstLetter(bool a, bool b, bool c) {
  if (a) return "A";
  if (b) return "B";
  if (c) return "C";
  return "";
}

}  // namespace

std::array<Animator*, 5> Player::Animators() const {
  return {thin_feet_body_animator.Get(), fat_feet_animator.Get(), muscle_feet_animator.Get(),
          fat_hand_animator.Get(), muscle_hand_animator.Get()};
}

void Player::SetAnimatorsBool(std::string_view name, bool value) {
  for (Animator* a : Animators()) {
    if (a) a->SetBool(name, value);
  }
}

void Player::SetAnimatorsTrigger(std::string_view name) {
  for (Animator* a : Animators()) {
    if (a) a->SetTrigger(name);
  }
}

std::shared_ptr<const Texture> Player::LetterTexture(std::string_view letter) const {
  if (letter == "A") return A_texture;
  if (letter == "B") return B_texture;
  if (letter == "C") return C_texture;
  return nullptr;
}

void Player::PutLetter(MeshRenderer* renderer, std::string_view letter) const {
  if (!renderer) return;
  if (auto texture = LetterTexture(letter)) renderer->material().mainTexture = std::move(texture);
}

void Player::Awake() {
  rb = GetComponent<Rigidbody>();
  hand_none = true;
  // The physics world outlives the scene: without this, an attempt lost inside a strong-gravity
  // zone would hand that gravity to the replay, whose jumps then fall short of their landings.
  if (PhysicsWorld* physics = PhysicsWorld::Current()) physics->SetGravity(kNormalGravity);
}

void Player::Update() {
  GameManager* gm = GameManager::Instance();
  if (!gm || !gm->CheckState(GameState::Play)) return;
  if (!once_anim) {
    SetAnimatorsBool("start", true);
    SetBodyGravity(true);
    once_anim = true;
  }
  if (FellOff()) {
    Die("Fall");
  } else if (LeftBehind()) {
    Die("Stuck");
  }
}

bool Player::LeftBehind() const {
  GameManager* gm = GameManager::Instance();
  const Movement* runner = gm ? gm->movement.Get() : nullptr;
  const Transform* carried = transform().parent();
  if (!runner || !carried || !runner->running() || runner->stop) return false;
  const Vec3 behind = carried->position() - transform().position();
  return glm::dot(behind, runner->transform().rotation() * math::kForward) > kMostLag;
}

bool Player::FellOff() {
  GameManager* gm = GameManager::Instance();
  const SplinePath* path = gm ? gm->path.Get() : nullptr;
  if (!path || path->length() <= 0.0f) return false;
  if (path->objectId() != lowestOf_) {
    // Sampled a unit apart: bends between samples dip far less than the fall depth.
    lowestOf_ = path->objectId();
    lowest_ = path->PointAt(0.0f).y;
    for (float d = 1.0f; d < path->length(); d += 1.0f) lowest_ = std::min(lowest_, path->PointAt(d).y);
  }
  return transform().position().y < lowest_ - kFallDepth;
}

void Player::OnCollisionEnter(Collision& collision) {
  if (!collision.gameObject->CompareTag("Ground")) return;
  groundContacts_.emplace_back(collision.collider);
  ground = true;
  SetAnimatorsBool("air", false);
  if (jump) Cues::Shake(Cues::kLandingShake);
  jump = false;
}

void Player::OnCollisionExit(Collision& collision) {
  if (!collision.gameObject->CompareTag("Ground")) return;
  // A path's floor is made of many pieces that overlap where they meet: stepping from one to
  // the next ends a contact while the dude still stands on the next piece. The dude is off the
  // ground only when the last contact ends. Pieces switched off end their contacts without an
  // exit, so they are dropped here too.
  std::erase_if(groundContacts_, [&](const Ref<Collider>& c) {
    return c.Get() == collision.collider || !c || !c->inPhysicsWorld();
  });
  if (!groundContacts_.empty()) return;
  ground = false;
  SetAnimatorsBool("air", true);
}

void Player::OnTriggerEnter(Collider& other) {
  // Each test stands by itself; a volume has one tag, so at most one applies.
  const std::string& tag = other.gameObject().tag;
  if (tag == "Gravity_Start") SetGravity(kStrongGravity, tag);
  if (tag == "Gravity_Stop") SetGravity(kNormalGravity, tag);
  if (tag == "Jump" && !no_leg) Jump();
  if (tag == "Hang_Start" && !no_hand) HangStart();
  if (tag == "Saw") {
    if (no_leg) {
      Die("Saw");
    } else {
      CutLegs();
    }
  }
  if (tag == "Sens") TearHands();
}

void Player::SetGravity(Vec3 gravity, std::string_view tag) {
  // Within an attempt nothing else changes it: a dude lost in a strong-gravity zone falls
  // under that gravity.
  if (PhysicsWorld* physics = PhysicsWorld::Current()) physics->SetGravity(gravity);
  EmitHazard(tag, "gravity");
}

void Player::Jump() {
  // A force for one physics step, not an impulse: the velocity changes by
  // jump_force × step ÷ mass.
  if (Rigidbody* body = rb.Get()) body->AddForce(transform().up() * jump_force, ForceMode::Force);
  jump = true;
  Cues::Sound("jump");
  EmitHazard("Jump", "jump");
}

void Player::HangStart() {
  SetAnimatorsTrigger("hang");
  hang = true;
  SetBodyGravity(false);
  Cues::Sound("hang");
  EmitHazard("Hang_Start", "hang");
}

void Player::CutLegs() {
  SetAnimatorsBool("crawl", true);
  no_leg = true;
  Hide(fat_leg_02);
  Hide(thin_leg_02);
  Hide(muscle_leg_02);
  Spawn(Part, Part_Pos);
  if (GameObject* legs = Spawn(Rag_Leg, Rag_Leg_Pos)) {
    // Without a leg letter the piece keeps its template's look.
    const std::string_view letter = FirstLetter(leg_a, leg_b, leg_c);
    if (auto* piece = legs->GetComponentInChildren<Ragdoll_Leg>(); piece && !letter.empty()) {
      PutLetter(piece->skin_01.Get(), letter);
      PutLetter(piece->skin_02.Get(), letter);
    }
  }
  Leg_Mat.clear();
  leg_a = leg_b = leg_c = false;
  Cues::Sound("saw_cut");
  Cues::Shake(Cues::kCutShake);
  EmitHazard("Saw", "cut");
}

void Player::Die(std::string_view tag) {
  SetAnimatorsBool("die", true);
  Cues::Sound("death");
  Cues::Shake(Cues::kDeathShake);
  EmitHazard(tag, "death");
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  // Releasing the camera freezes the view where the dude fell.
  if (FollowCamera* camera = gm->followCamera.Get()) {
    camera->follow.Reset();
    camera->lookAt.Reset();
  }
  gm->SetState(GameState::GameOver);
  if (PanelManager* panels = gm->panelManager.Get()) {
    panels->ChangeState(Panels::HUDPanel, false, 0.0f);
    panels->ChangeState(Panels::GameOverPanel, true, 1.0f);
  }
}

void Player::TearHands() {
  // Also for a dude that has no hands or does not hang.
  hang = false;
  SetBodyGravity(true);
  SetAnimatorsBool("hang_stop", true);
  for (const auto* hand : {&thin_hand_01, &thin_hand_02, &fat_hand_01, &fat_hand_02,
                           &muscle_hand_01, &muscle_hand_02}) {
    Hide(*hand);
  }
  if (GameObject* arms = Spawn(Gar_Tas, Gar_Tas_Pos)) {
    const std::string_view letter = FirstLetter(hand_texture_a, hand_texture_b, hand_texture_c);
    if (auto* piece = arms->GetComponentInChildren<Gar_Rag>(); piece && !letter.empty()) {
      PutLetter(piece->skin_01.Get(), letter);
      PutLetter(piece->skin_02.Get(), letter);
    }
  }
  if (GameObject* bar = turba_dude.Get()) Destroy(bar);
  // Torn-off hands count for nothing at the finish, and a magnet finds none to take.
  Hand_Mat.clear();
  hand_texture_a = hand_texture_b = hand_texture_c = false;
  hand_thin = hand_fat = hand_muscle = hand_none = false;
  handsGiven.clear();
  no_hand = true;
  EmitHazard("Sens", "tear");
}

void Player::SetBodyGravity(bool on) {
  if (Rigidbody* body = rb.Get()) body->useGravity = on;
}

GameObject* Player::Spawn(const Template& piece, const Ref<Transform>& at) {
  Transform* point = at.Get();
  if (!piece || !point) return nullptr;
  return Instantiate(piece, point->position(), math::kIdentity);
}

}  // namespace df::game
