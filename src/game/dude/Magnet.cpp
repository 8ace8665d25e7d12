#include "game/flow/Cues.h"
#include "game/dude/Magnet.h"

#include <array>
#include <string_view>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/dude/Player.h"

namespace df::game {
namespace {

void Hide(const Ref<MeshRenderer>& renderer) {
  // Switches off the renderer alone, so the object stays active; an unset reference is skipped.
  if (MeshRenderer* r = renderer.Get()) r->SetEnabled(false);
}

// An unset reference counts as not shown, so TakeHead moves on to its next case.
bool Shown(const Ref<MeshRenderer>& renderer) {
  const MeshRenderer* r = renderer.Get();
  return r && r->enabled();
}

// A copy of `piece` at the attachment point, keeping the template's own rotation, or unrotated
// when `unrotated`; null when the template or the point is unset.
GameObject* SpawnAt(const Template& piece, const Ref<Transform>& at, bool unrotated) {
  const Transform* point = at.Get();
  if (!piece || !point) return nullptr;
  GameObject* copy = Instantiate(piece);
  if (!copy) return nullptr;
  if (unrotated) {
    // The quaternion is written w first, so this is the identity rotation.
    copy->transform().SetPositionAndRotation(point->position(), Quat{1, 0, 0, 0});
  } else {
    copy->transform().SetPosition(point->position());
  }
  return copy;
}

// A null texture leaves the copy with its template's look, and only the first renderer found in
// the copy is changed.
void PutTexture(GameObject* copy, const std::shared_ptr<const df::Texture>& texture) {
  if (!copy || !texture) return;
  if (auto* r = copy->GetComponentInChildren<MeshRenderer>()) r->material().mainTexture = texture;
}

}  // namespace

void Magnet::Awake() { player = FindObjectOfType<Player>(); }

void Magnet::OnTriggerEnter(Collider& other) {
  if (other.gameObject().tag != "Player") return;
  if (!player) player = FindObjectOfType<Player>();
  Player* p = player.Get();
  if (!p) return;
  // The two tests are independent, so one entry can take both parts. The no_ flags are set only
  // once nothing is left to wear: with heads {"A", "B"} given, the first entry takes B, the second
  // A, and a third takes nothing.
  if (head && !p->no_head) TakeHead(*p);
  if (hand && !p->no_hand) TakeHands(*p);
}

namespace {

// The head meshes of `letter`; both null for anything but "A", "B" or "C".
std::pair<Ref<MeshRenderer>*, Ref<MeshRenderer>*> HeadMeshes(Player& p, std::string_view letter) {
  if (letter == "A") return {&p.head_mesh_A_01, &p.head_mesh_A_02};
  if (letter == "B") return {&p.head_mesh_B_01, &p.head_mesh_B_02};
  if (letter == "C") return {&p.head_mesh_C_01, &p.head_mesh_C_02};
  return {nullptr, nullptr};
}

// Any type but "fat" and "muscle" counts as thin, here and in HandFlag, so the meshes and the flag
// picked for one type always belong together.
std::array<Ref<MeshRenderer>*, 2> HandMeshes(Player& p, std::string_view type) {
  if (type == "fat") return {&p.fat_hand_01, &p.fat_hand_02};
  if (type == "muscle") return {&p.muscle_hand_01, &p.muscle_hand_02};
  return {&p.thin_hand_01, &p.thin_hand_02};
}

}  // namespace

const Template& Magnet::HeadCopy(std::string_view letter) const {
  return letter == "A" ? head_a : letter == "B" ? head_b : head_c;
}

bool Magnet::TakeGivenHead(Player& p) {
  if (p.headsGiven.empty()) return false;
  // The head worn is the last a gate gave; the ones before it were replaced, so once it is
  // taken the dude has no head until another gate gives one.
  const std::string letter = p.headsGiven.back();
  p.headsGiven.clear();
  const auto [first, second] = HeadMeshes(p, letter);
  if (first) Hide(*first), Hide(*second);
  p.head_a = p.head_b = p.head_c = false;
  target_gg = SpawnAt(HeadCopy(letter), p.head_position, true);
  p.no_head = true;
  p.Head_Mat.clear();
  Cues::Sound("magnet");
  if (Trace::IsOpen()) Trace::Emit("hazard", {{"tag", "Magnet"}, {"effect", "head"}});
  return true;
}

bool Magnet::TakeGivenHands(Player& p) {
  if (p.handsGiven.empty()) return false;
  // As for the head: the hands worn are the last a gate gave, and none are left after them.
  const Player::HandsGiven taken = p.handsGiven.back();
  p.handsGiven.clear();
  for (Ref<MeshRenderer>* hand : HandMeshes(p, taken.type)) Hide(*hand);
  p.hand_thin = p.hand_fat = p.hand_muscle = p.hand_none = false;
  p.hand_texture_a = p.hand_texture_b = p.hand_texture_c = false;
  const bool fat = taken.type == "fat", muscle = taken.type == "muscle";
  target_hand_01 = SpawnAt(fat ? hand_fat_01 : muscle ? hand_muscle_01 : hand_thin_01,
                           p.hand_position_01, false);
  target_hand_02 = SpawnAt(fat ? hand_fat_02 : muscle ? hand_muscle_02 : hand_thin_02,
                           p.hand_position_02, false);
  PutTexture(target_hand_01.Get(), p.LetterTexture(taken.letter));
  PutTexture(target_hand_02.Get(), p.LetterTexture(taken.letter));
  p.no_hand = true;
  p.Hand_Mat.clear();
  Cues::Sound("magnet");
  if (Trace::IsOpen()) Trace::Emit("hazard", {{"tag", "Magnet"}, {"effect", "hands"}});
  return true;
}

void Magnet::TakeHead(Player& p) {
  if (TakeGivenHead(p)) return;
  // No gate gave a head: the starting look, or flags set by other means.
  const Template* copy = nullptr;
  bool clearsLetter = true;
  if (p.head_a) {
    copy = &head_a;
    Hide(p.head_mesh_A_01);
    Hide(p.head_mesh_A_02);
  } else if (p.head_b) {
    copy = &head_b;
    Hide(p.head_mesh_B_01);
    Hide(p.head_mesh_B_02);
  } else if (p.head_c) {
    copy = &head_c;
    Hide(p.head_mesh_C_01);
    Hide(p.head_mesh_C_02);
  } else if (Shown(p.none_head)) {
    copy = &none_head;
    Hide(p.none_head);
  } else if (p.head_d) {
    // The starting head is no letter the order asks for; its letter string stays as it is.
    copy = &head_d;
    Hide(p.head_mesh_D_01);
    clearsLetter = false;
  } else {
    return;
  }
  target_gg = SpawnAt(*copy, p.head_position, true);
  p.no_head = true;
  if (clearsLetter) p.Head_Mat.clear();
  Cues::Sound("magnet");
  if (Trace::IsOpen()) Trace::Emit("hazard", {{"tag", "Magnet"}, {"effect", "head"}});
}

void Magnet::TakeHands(Player& p) {
  if (TakeGivenHands(p)) return;
  p.no_hand = true;
  const Template* left = nullptr;
  const Template* right = nullptr;
  if (p.hand_thin) {
    left = &hand_thin_01, right = &hand_thin_02;
    Hide(p.thin_hand_01), Hide(p.thin_hand_02);
  } else if (p.hand_fat) {
    left = &hand_fat_01, right = &hand_fat_02;
    Hide(p.fat_hand_01), Hide(p.fat_hand_02);
  } else if (p.hand_muscle) {
    left = &hand_muscle_01, right = &hand_muscle_02;
    Hide(p.muscle_hand_01), Hide(p.muscle_hand_02);
  } else if (p.hand_none) {
    // The starting hands are drawn by the thin hand meshes.
    left = &none_hand_01, right = &none_hand_02;
    Hide(p.thin_hand_01), Hide(p.thin_hand_02);
  }
  if (left) {
    target_hand_01 = SpawnAt(*left, p.hand_position_01, false);
    target_hand_02 = SpawnAt(*right, p.hand_position_02, false);
  }
  p.Hand_Mat.clear();
  // Independent tests: with several flags set the last one applied shows.
  for (auto [set, texture] : {std::pair{p.hand_texture_a, p.A_texture},
                              std::pair{p.hand_texture_b, p.B_texture},
                              std::pair{p.hand_texture_c, p.C_texture}}) {
    if (!set) continue;
    PutTexture(target_hand_01.Get(), texture);
    PutTexture(target_hand_02.Get(), texture);
  }
  Cues::Sound("magnet");
  if (Trace::IsOpen()) Trace::Emit("hazard", {{"tag", "Magnet"}, {"effect", "hands"}});
}

void Magnet::Update() {
  // Distance for this frame: a speed of 10 over a frame of 0.02 s gives 0.2 units.
  const float step = speed * Time::deltaTime();
  if (head) {
    // A magnet that takes both parts flies only the head; its hand copies stay where they were
    // spawned.
    if (GameObject* copy = target_gg.Get()) {
      // With x and z both set the copy spins about x alone. With none set the axis is zero, which
      // defines no rotation, so the test below skips the turn.
      const Vec3 axis = x ? math::kRight : y ? math::kUp : z ? math::kForward : Vec3{0, 0, 0};
      if (x || y || z) copy->transform().Rotate(axis, rotate_speed, Space::Self);
      Fly(target_gg, step);
    }
  } else if (hand) {
    Fly(target_hand_01, step);
    Fly(target_hand_02, step);
  }
}

void Magnet::Fly(Ref<GameObject>& copy, float step) {
  GameObject* go = copy.Get();
  const Transform* to = Pos.Get();
  // Without a pull point the reference is kept and the copy waits where it is.
  if (!go || !to) return;
  Transform& t = go->transform();
  t.SetPosition(math::MoveTowards(t.position(), to->position(), step));
  // Measured after the move, so a copy can arrive and be let go in the same frame. Only the
  // reference is cleared; the object stays in the world and no longer follows Pos.
  if (glm::distance(t.position(), to->position()) < kArrived) copy = nullptr;
}

}  // namespace df::game
