/*
 * Ties the string names used by scene files and templates to C++ member pointers, for the customer
 * order, the rows laid out against it and the gates the dude runs through. RegisterGateComponents
 * is the only function visible outside; it calls three local helpers that build up each class
 * through a chained builder. Two templates hold the field lists that several classes share, so an
 * inherited field is written once and registered under every concrete class. Nothing here creates
 * a component or sets a value. A field's string must keep matching the scene data, even if its
 * member is renamed.
 */
#include "game/dude/GateRegistration.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderCodecs.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/dude/Body.h"
#include "game/dude/Player.h"
#include "game/dude/Body_Dudes.h"
#include "game/dude/Hand.h"
#include "game/dude/Hand_Slot.h"
#include "game/dude/Head.h"
#include "game/dude/Header.h"
#include "game/dude/Leg.h"
#include "game/dude/Leg_Slot.h"
#include "game/dude/Legs.h"
#include "game/dude/Order.h"
#include "game/dude/Slots.h"

namespace df::game {
namespace {

// The builder stays in a local because the fields come in two batches: a chain for the mixed
// types, then a loop over a table. The table works because its 38 entries, 19 display renderers
// and their 19 "_clone" twins, all have the member type Ref<MeshRenderer>. A display member of
// another type has to go into the chain instead.
void RegisterOrder() {
  auto order = Registry::Class<Order>("Order");
  order.Field("Leg_Type", &Order::Leg_Type)
      .Field("Hand_Type", &Order::Hand_Type)
      .Field("Leg_Mat", &Order::Leg_Mat)
      .Field("Hand_Mat", &Order::Hand_Mat)
      .Field("Body_Mat", &Order::Body_Mat)
      .Field("ra_mesh", &Order::ra_mesh)
      .Field("ra_body", &Order::ra_body)
      .Field("Now_Play", &Order::Now_Play)
      .Field("A_texture", &Order::A_texture)
      .Field("B_texture", &Order::B_texture)
      .Field("C_texture", &Order::C_texture)
      .Field("cardLetter", &Order::cardLetter)
      .Field("cardBuildIcons", &Order::cardBuildIcons)
      .Field("cardBuild", &Order::cardBuild)
      .Field("cardUnknown", &Order::cardUnknown)
      .Order(Order::kExecutionOrder);
  // The display's renderers, plain and "_clone", by the same names.
  const std::pair<const char*, Ref<MeshRenderer> Order::*> display[] = {
      {"head_a", &Order::head_a}, {"head_b", &Order::head_b}, {"head_c", &Order::head_c},
      {"head_d", &Order::head_d}, {"thin_leg_01", &Order::thin_leg_01},
      {"thin_leg_02", &Order::thin_leg_02}, {"muscle_leg_01", &Order::muscle_leg_01},
      {"muscle_leg_02", &Order::muscle_leg_02}, {"fat_leg_01", &Order::fat_leg_01},
      {"fat_leg_02", &Order::fat_leg_02}, {"thin_hand_01", &Order::thin_hand_01},
      {"thin_hand_02", &Order::thin_hand_02}, {"fat_hand_01", &Order::fat_hand_01},
      {"fat_hand_02", &Order::fat_hand_02}, {"muscle_hand_01", &Order::muscle_hand_01},
      {"muscle_hand_02", &Order::muscle_hand_02}, {"chen", &Order::chen},
      {"fat_chen", &Order::fat_chen}, {"hvzvv", &Order::hvzvv},
      {"head_a_clone", &Order::head_a_clone}, {"head_b_clone", &Order::head_b_clone},
      {"head_c_clone", &Order::head_c_clone}, {"head_d_clone", &Order::head_d_clone},
      {"thin_leg_01_clone", &Order::thin_leg_01_clone},
      {"thin_leg_02_clone", &Order::thin_leg_02_clone},
      {"muscle_leg_01_clone", &Order::muscle_leg_01_clone},
      {"muscle_leg_02_clone", &Order::muscle_leg_02_clone},
      {"fat_leg_01_clone", &Order::fat_leg_01_clone},
      {"fat_leg_02_clone", &Order::fat_leg_02_clone},
      {"thin_hand_01_clone", &Order::thin_hand_01_clone},
      {"thin_hand_02_clone", &Order::thin_hand_02_clone},
      {"fat_hand_01_clone", &Order::fat_hand_01_clone},
      {"fat_hand_02_clone", &Order::fat_hand_02_clone},
      {"muscle_hand_01_clone", &Order::muscle_hand_01_clone},
      {"muscle_hand_02_clone", &Order::muscle_hand_02_clone},
      {"chen_clone", &Order::chen_clone}, {"fat_chen_clone", &Order::fat_chen_clone},
      {"hvzvv_clone", &Order::hvzvv_clone}};
  for (const auto& [name, member] : display) order.Field(name, member);
}

// S is Leg_Slot or Hand_Slot. Neither adds a member to GateSlot, so pointers to the base's members
// describe both completely, and a field added to GateSlot needs one new line here to reach both.
template <class S>
void RegisterSlot(const char* name) {
  Registry::Class<S>(name)
      .Field("fat", &GateSlot::fat)
      .Field("thin", &GateSlot::thin)
      .Field("muscle", &GateSlot::muscle)
      .Field("leg_fat_01", &GateSlot::leg_fat_01)
      .Field("leg_fat_02", &GateSlot::leg_fat_02)
      .Field("leg_thin_01", &GateSlot::leg_thin_01)
      .Field("leg_thin_02", &GateSlot::leg_thin_02)
      .Field("leg_muscle_01", &GateSlot::leg_muscle_01)
      .Field("leg_muscle_02", &GateSlot::leg_muscle_02)
      .Field("A_texture", &GateSlot::A_texture)
      .Field("B_texture", &GateSlot::B_texture)
      .Field("C_texture", &GateSlot::C_texture)
      .Field("letterSigns", &GateSlot::letterSigns)
      .Field("type_dude", &GateSlot::type_dude);
}

void RegisterRows() {
  RegisterSlot<Leg_Slot>("Leg_Slot");
  RegisterSlot<Hand_Slot>("Hand_Slot");
  // The fields "Leg" and "Hand" are the row's two switches, not the gate classes registered under
  // the same names below. With both true the row uses leg_slots, since Hand counts only when Leg
  // is false.
  Registry::Class<Legs>("Legs")
      .Field("Leg", &Legs::Leg)
      .Field("Hand", &Legs::Hand)
      .Field("leg_slots", &Legs::leg_slots)
      .Field("hand_slots", &Legs::hand_slots)
      .Field("right_random", &Legs::right_random)
      .Field("types", &Legs::types)
      .Field("mats", &Legs::mats)
      .Field("once", &Legs::once);
  // Besides the gate list and right_random, the row's running state (mats, once) is registered
  // too, as it is for Legs.
  Registry::Class<Body_Dudes>("Body_Dudes")
      .Field("body", &Body_Dudes::body)
      .Field("right_random", &Body_Dudes::right_random)
      .Field("mats", &Body_Dudes::mats)
      .Field("once", &Body_Dudes::once);
  Registry::Class<Slots>("Slots")
      .Field("head_a", &Slots::head_a)
      .Field("head_b", &Slots::head_b)
      .Field("head_c", &Slots::head_c);
  Registry::Class<Header>("Header")
      .Field("slot", &Header::slot)
      .Field("numbers", &Header::numbers);
}

// The fields every gate has, and those of the gates that burst.
template <class G>
Registry::Builder<G> RegisterGate(const char* name) {
  auto gate = Registry::Class<G>(name);
  gate.Field("fitHint", &PartGate::fitHint)
      .Field("fitColor", &PartGate::fitColor)
      .Field("wrongColor", &PartGate::wrongColor)
      .Field("colourBlindFitColor", &PartGate::colourBlindFitColor)
      .Field("colourBlindWrongColor", &PartGate::colourBlindWrongColor)
      .Field("badgeAt", &PartGate::badgeAt)
      .Field("badgeSize", &PartGate::badgeSize);
  // Adds to the seven common fields according to the base class of G. Head gets the four burst
  // fields; Hand and Leg get those and the four limb fields; Body derives from PartGate directly
  // and gets neither group.
  if constexpr (std::is_base_of_v<BurstGate, G>) {
    gate.Field("player", &BurstGate::player)
        .Field("A_ins_gameobject", &BurstGate::A_ins_gameobject)
        .Field("B_ins_gameobject", &BurstGate::B_ins_gameobject)
        .Field("C_ins_gameobject", &BurstGate::C_ins_gameobject);
  }
  // The test must be `if constexpr`: Head and Body have no my_legslot, so an ordinary `if` would
  // not compile for them. That member is named through G, not LimbGate, because Hand and Leg each
  // declare their own, pointing to a different slot class.
  if constexpr (std::is_base_of_v<LimbGate, G>) {
    gate.Field("leg_fat", &LimbGate::leg_fat)
        .Field("leg_thin", &LimbGate::leg_thin)
        .Field("leg_muscle", &LimbGate::leg_muscle)
        .Field("my_legslot", &G::my_legslot);
  }
  // Handing the builder back lets the caller chain on the fields only its own class has.
  return gate;
}

void RegisterGates() {
  RegisterGate<Head>("Head")
      .Field("head_A", &Head::head_A)
      .Field("head_B", &Head::head_B)
      .Field("head_C", &Head::head_C);
  // Hand and Leg need nothing further: their one public field of their own, my_legslot, is already
  // covered by the limb branch.
  RegisterGate<Hand>("Hand");
  RegisterGate<Leg>("Leg");
  // These textures are the gate's own, separate from the slot textures of the same names. The
  // three letter flags are registered although the gate's row writes them when it is laid out.
  RegisterGate<Body>("Body")
      .Field("skin_01", &Body::skin_01)
      .Field("skin_02", &Body::skin_02)
      .Field("A_texture", &Body::A_texture)
      .Field("B_texture", &Body::B_texture)
      .Field("C_texture", &Body::C_texture)
      .Field("body_a", &Body::body_a)
      .Field("body_b", &Body::body_b)
      .Field("body_c", &Body::body_c);
}

}  // namespace

void RegisterGateComponents() {
  RegisterOrder();
  RegisterRows();
  RegisterGates();
}

}  // namespace df::game
