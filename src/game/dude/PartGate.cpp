#include "game/flow/Cues.h"
#include "game/dude/PartGate.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneFile.h"
#include "game/dude/Body_Dudes.h"
#include "game/dude/Header.h"
#include "game/dude/Legs.h"
#include "game/dude/Order.h"
#include "game/dude/Player.h"
#include "game/flow/Settings.h"

namespace df::game {

void PartGate::Update() {
  if (hintShown_) return;
  const std::string letter = Letter();
  if (letter.empty()) return;
  const Order* order = Order::MyInstance();
  if (!order || !order->Now_Play) return;
  const bool fits = Fits(letter);
  const bool colourBlind = Settings::colourBlind();
  const Vec4 color = fits ? (colourBlind ? colourBlindFitColor : fitColor) : (colourBlind ? colourBlindWrongColor : wrongColor);
  for (const Ref<MeshRenderer>& hint : fitHint) {
    if (MeshRenderer* r = hint.Get()) r->material().color = color;
  }
  if (GameObject* badge = badge_.Get()) {
    if (auto* r = badge->GetComponent<MeshRenderer>()) r->material().mainTexture = Texture::Generated(fits ? "gen:tick" : "gen:cross");
    badge->SetActive(true);
  }
  hintShown_ = true;
}

void PartGate::Awake() {
  // Made with the gate, hidden until the fit is known, so that what fades the gate when it
  // stands in the camera's way (gathered at its start) fades the badge too.
  if (fitHint.empty()) return;
  GameObject* badge = gameObject().world().CreateObject("FitBadge", &transform());
  badge->transform().SetLocalPosition(badgeAt);
  badge->transform().SetLocalScale(Vec3(badgeSize, badgeSize, 0.04f));
  auto* r = badge->AddComponent<MeshRenderer>();
  r->mesh = Mesh::Primitive(MeshKind::Box);
  badge->SetActive(false);
  badge_ = badge;
}

namespace {

// The row a gate stands in: its nearest ancestor that lays out a row, or the gate by itself.
GameObject& RowOf(GameObject& gate) {
  // Starts at the parent and walks up, so the first match is the nearest row and components on the
  // gate itself do not count.
  for (Transform* t = gate.transform().parent(); t; t = t->parent()) {
    GameObject& go = t->gameObject();
    if (go.GetComponent<Header>() || go.GetComponent<Legs>() || go.GetComponent<Body_Dudes>()) {
      return go;
    }
  }
  return gate;
}

// Distance across the ground (heights left out) between two points.
float Across(Vec3 a, Vec3 b) { return glm::length(Vec2{a.x - b.x, a.z - b.z}); }

}  // namespace

bool PartGate::TakeEntry(Collider& other) {
  if (used_) return false;
  std::vector<PartGate*> row;
  RowOf(gameObject()).GetComponentsInChildren(row);
  // A dude threading between two gates touches both in the same step: the gate whose centre
  // is nearest the dude's takes the pass, whichever entry comes first.
  const Vec3 dude = other.transform().position();
  const float mine = Across(transform().position(), dude);
  const PhysicsWorld* physics = PhysicsWorld::Current();
  for (PartGate* gate : row) {
    if (gate == this || gate->used_) continue;
    const Collider* volume = gate->GetComponent<Collider>();
    // Only a gate touched at this moment is a rival. Without a physics world no gate counts as
    // one, and the first entry wins.
    if (!volume || !physics || !physics->IsTouching(*volume, other)) continue;
    // With the dude at x = 0.2 and gates at x = -1 and 1, the distances are 1.2 and 0.8, so the
    // left gate yields. It marks nothing, which leaves the right gate free to take its own entry.
    // At equal distances neither yields and the entry handled first wins.
    if (Across(gate->transform().position(), dude) < mine) return false;
  }
  // One part per row and pass: the rest of the row is spent with this gate.
  for (PartGate* gate : row) gate->used_ = true;
  // Set outright, so it holds whether or not the collected row includes this gate.
  used_ = true;
  return true;
}

bool PartGate::Fits(std::string_view letter) {
  const Order* order = Order::MyInstance();
  // The test for an empty letter matters because Body_Mat is itself empty until the order is
  // drawn, and two empty strings would compare equal.
  return order && !letter.empty() && order->Body_Mat == letter;
}

void PartGate::React(Player& player, std::string_view part, std::string_view type,
                     const std::string& letter) {
  const bool match = Fits(letter);
  const Template& right = player.part_right;
  const Quat rotation = right ? right.root()->rotation : math::kIdentity;
  SpawnEffect(match ? player.part_right : player.part_wrong, player.transform().position(),
              rotation);
  player.SetAnimatorsTrigger(match ? "happy" : "sad");
  Cues::Sound(match ? "gate_fit" : "gate_miss");
  if (Trace::IsOpen()) Trace::Emit("gate", {{"part", part}, {"type", type}, {"letter", letter}, {"match", match}});
  Destroy(&gameObject());
}

void PartGate::SpawnEffect(const Template& effect, Vec3 position, Quat rotation) {
  if (!effect) return;
  if (GameObject* spawned = Instantiate(effect, position, rotation)) {
    Cues::Burst(spawned);
    // The delay is handed to Destroy, so the effect's removal does not depend on the gate, which
    // is gone by then.
    Destroy(spawned, kEffectSeconds);
  }
}

// Looks on the collider's own object first, then on its rigidbody's object, and last up through
// the parents, which also covers a collider with no rigidbody.
Player* PartGate::PlayerOf(Collider& other) {
  if (Player* p = other.gameObject().GetComponent<Player>()) return p;
  if (Rigidbody* body = other.attachedRigidbody()) {
    if (Player* p = body->gameObject().GetComponent<Player>()) return p;
  }
  return other.gameObject().GetComponentInParent<Player>();
}

void BurstGate::Awake() {
  PartGate::Awake();
  player = FindObjectOfType<Player>();
}

void BurstGate::Burst(std::string_view letter) {
  const Template* burst = letter == "A"   ? &A_ins_gameobject
                          : letter == "B" ? &B_ins_gameobject
                          : letter == "C" ? &C_ins_gameobject
                                          : nullptr;
  // Two different cases: a null pointer means the letter has no burst, a false template means none
  // was set. Both must be ruled out before root() is read below.
  if (!burst || !*burst) return;
  SpawnEffect(*burst, transform().position(), burst->root()->rotation);
}

// Once `player` is known the collider is not looked at, so a result does not prove that the dude
// is what entered; the caller has to establish that.
Player* BurstGate::Dude(Collider& other) {
  if (!player) player = FindObjectOfType<Player>();
  if (Player* p = player.Get()) return p;
  return PlayerOf(other);
}

}  // namespace df::game
