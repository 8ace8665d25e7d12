#pragma once
// The common part of the four part gates (Head, Hand, Leg, Body): a trigger volume across the
// path that gives the dude one part and reacts at once against the customer order.
//
// React() is the end of every gate's entry: the part's letter is compared with the order's
// Body_Mat (which names the ordered letter of every part), the dude's part_right or part_wrong
// effect appears at the dude (both with part_right's rotation), "happy" or "sad" fires on the
// dude's five controllers, a `gate` {part, type, letter, match} trace event is written and the
// gate's object is destroyed: a gate works once. In the trace, `part` is "head", "hand", "leg"
// or "body"; `type` is the hand or leg type, the head's letter for a head, "" for a body.
//
// While it waits, a gate shows whether it fits the order: once its letter and the order are
// known, the renderers in `fitHint` (the frame, scene) turn `fitColor` or `wrongColor` (with
// the colour-blind setting, `colourBlindFitColor` or `colourBlindWrongColor`, which stay apart
// for eyes that confuse red and green), and a badge appears above the frame, a tick or a
// cross, so the fit also reads without any colour: a child object "FitBadge" at `badgeAt`
// (local units).
//
// Head, hand and leg gates also burst on bodies tagged "rigid": the letter's burst template
// appears at the gate, and the gate stays.
//
// Lifetimes: a gate lives from the level's start until the dude passes it. Spawned effects
// remove themselves after kEffectSeconds. References are weak handles; unset ones do nothing.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Template.h"

namespace df {
class Collider;
class MeshRenderer;
}  // namespace df

namespace df::game {

class Player;

class PartGate : public Component {
 public:
  // Seconds the feedback and burst effects stay before they remove themselves.
  static constexpr float kEffectSeconds = 2.0f;

  // Renderers tinted by whether the gate's letter fits the order (scene; optional).
  std::vector<Ref<MeshRenderer>> fitHint;
  Vec4 fitColor{0.25f, 0.85f, 0.35f, 1.0f};
  Vec4 wrongColor{0.9f, 0.25f, 0.22f, 1.0f};
  Vec4 colourBlindFitColor{0.1f, 0.45f, 1.0f, 1.0f};
  Vec4 colourBlindWrongColor{1.0f, 0.65f, 0.05f, 1.0f};
  Vec3 badgeAt{0.0f, 3.45f, -0.02f};
  float badgeSize = 0.75f;

  // The gate's letter, "A", "B" or "C", or "" when it has none (yet).
  [[nodiscard]] virtual std::string Letter() const = 0;

  void Awake() override;
  void Update() override;

 protected:
  // The order's letter matches `letter`; false when there is no order.
  [[nodiscard]] static bool Fits(std::string_view letter);
  // True when the entry of `other` (the dude's collider) gives this gate's part: a gate works
  // once, also when two bodies tagged "Player" enter it in the same physics step (it is
  // destroyed only at the end of the frame), and a row (the gates under one Header, Legs or
  // Body_Dudes) gives one part per pass: among the row's gates the dude touches now, the one
  // whose centre is nearest the dude's wins, and the rest of the row then works no more.
  [[nodiscard]] bool TakeEntry(Collider& other);
  // The common end of an entry (see above). `part` and `type` are for the trace.
  void React(Player& player, std::string_view part, std::string_view type,
             const std::string& letter);
  // Spawns `effect` at `position` with `rotation`; it goes after kEffectSeconds.
  static void SpawnEffect(const Template& effect, Vec3 position, Quat rotation);
  // The Player of the body behind `other` (its object, or a parent's), or null.
  [[nodiscard]] static Player* PlayerOf(Collider& other);

 private:
  bool hintShown_ = false;
  Ref<GameObject> badge_;  // the tick or cross, shown with the hint
  bool used_ = false;
};

// Head, hand and leg gates: they know the dude from creation and burst on "rigid" bodies.
class BurstGate : public PartGate {
 public:
  Ref<Player> player;  // looked up at creation
  Template A_ins_gameobject;
  Template B_ins_gameobject;
  Template C_ins_gameobject;

  void Awake() override;

 protected:
  // The burst of `letter` at the gate; nothing for "" or an unset template.
  void Burst(std::string_view letter);
  // The dude that entered: `player`, or looked up again when it was unset at creation.
  [[nodiscard]] Player* Dude(Collider& other);
};

}  // namespace df::game
