#pragma once
// Builders for the gate tests, on top of the dude's small level: an order with a chosen build
// and letter, gate rows and gates made in code the way the row templates wire them, and the
// feedback and burst templates as small named pieces.

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "DudeTestKit.h"
#include "engine/core/Random.h"
#include "game/dude/Body.h"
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

namespace df::game::test {

class GateTest : public DudeTest {
 protected:
  GateTest() {
    player->part_right = Named("PartRight");
    player->part_wrong = Named("PartWrong");
  }

  // An empty template whose copies are called `name`.
  static Template Named(const std::string& name) {
    return ParseTemplateFile(R"({"object": {"name": ")" + name + R"("}})", name + ".json");
  }
  // How many live objects are called `name`.
  int Count(const std::string& name) const {
    return static_cast<int>(std::ranges::count_if(
        world.objects(), [&](const auto& o) { return o && o->name == name; }));
  }

  // The level's order, drawn as the game draws it and then set to `build` and `letter`.
  Order* MakeOrder(const std::string& build, const std::string& letter) {
    Order* order = world.CreateObject("Order")->AddComponent<Order>();
    order->Leg_Type = order->Hand_Type = build;
    order->Leg_Mat = order->Hand_Mat = order->Body_Mat = letter;
    return order;
  }

  // A trigger volume with a gate component of type G, standing far from the dude until
  // EnterGate brings it over.
  template <class G>
  G* MakeGate(const std::string& name, Transform* parent = nullptr) {
    GameObject* go = world.CreateObject(name, parent);
    go->transform().SetPosition({0, 1, 200});
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize({2, 3, 0.4f});
    box->SetIsTrigger(true);
    return go->AddComponent<G>();
  }
  // Puts `gate` around the dude and runs one physics step, so the entry is handled; the rest
  // of the frame (end-of-frame destruction) runs too.
  void EnterGate(Component* gate) {
    gate->transform().SetPosition(dude->transform().position());
    Steps(1);
  }

  // A hand or leg slot with its three gates, a renderer per type and side, and its own
  // textures (`own`, the same for the three letters unless given).
  template <class S, class G>
  S* MakeSlot(Transform* parent, std::shared_ptr<const Texture> own = nullptr) {
    GameObject* go = world.CreateObject("Slot", parent);
    S* slot = go->AddComponent<S>();
    slot->A_texture = own ? own : letterA;
    slot->B_texture = own ? own : letterB;
    slot->C_texture = own ? own : letterC;
    for (auto [gateField, flag, r1, r2] :
         {std::tuple{&GateSlot::fat, &LimbGate::leg_fat, &GateSlot::leg_fat_01, &GateSlot::leg_fat_02},
          std::tuple{&GateSlot::thin, &LimbGate::leg_thin, &GateSlot::leg_thin_01, &GateSlot::leg_thin_02},
          std::tuple{&GateSlot::muscle, &LimbGate::leg_muscle, &GateSlot::leg_muscle_01,
                     &GateSlot::leg_muscle_02}}) {
      G* gate = MakeGate<G>("Gate", &go->transform());
      gate->*flag = true;
      gate->my_legslot = slot;
      slot->*gateField = &gate->gameObject();
      for (auto field : {r1, r2}) {
        auto* r = world.CreateObject("Pair", &gate->transform())->template AddComponent<MeshRenderer>();
        r->material().mainTexture = pieceLook;
        slot->*field = r;
      }
    }
    return slot;
  }
};

}  // namespace df::game::test
