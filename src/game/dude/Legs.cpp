/*
 * Polls the order until it is in play, then lays out one row of slots. LayOut serves the matching
 * slot first and records its codes in `mats` and `types`; the other slots then draw from what
 * those lists leave free. Both kinds of row share this path, because Live turns their references
 * into plain GateSlot pointers. The gates later read the letter from type_dude.
 */
#include "game/dude/Legs.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/MeshRenderer.h"
#include "game/dude/Hand_Slot.h"
#include "game/dude/Leg_Slot.h"
#include "game/dude/Order.h"
#include "game/dude/RowDraw.h"

namespace df::game {
namespace {

// Unset references stay in the list as null, so positions still match the scene's list and the
// slot numbers in the log; LayOut has to test each pointer.
template <class S>
std::vector<GateSlot*> Live(const std::vector<Ref<S>>& refs) {
  std::vector<GateSlot*> out;
  for (const Ref<S>& r : refs) out.push_back(r.Get());
  return out;
}

void SetActive(const Ref<GameObject>& go, bool active) {
  if (GameObject* g = go.Get()) g->SetActive(active);
}

// Shows the slot's gate of type code `type` (0 fat, 1 thin, 2 muscle) and hides the other two;
// -1 hides all three.
void ShowType(GateSlot& slot, int type) {
  SetActive(slot.fat, type == 0);
  SetActive(slot.thin, type == 1);
  SetActive(slot.muscle, type == 2);
}

// The slot's six renderers wear `texture`, in the row's fixed order, and so do its signs.
void Dress(GateSlot& slot, const std::shared_ptr<const Texture>& texture) {
  if (!texture) return;
  for (const Ref<MeshRenderer>* r : {&slot.leg_fat_01, &slot.leg_fat_02, &slot.leg_thin_01,
                                     &slot.leg_thin_02, &slot.leg_muscle_01, &slot.leg_muscle_02}) {
    if (MeshRenderer* renderer = r->Get()) renderer->material().mainTexture = texture;
  }
  for (const Ref<MeshRenderer>& sign : slot.letterSigns) {
    if (MeshRenderer* renderer = sign.Get()) renderer->material().mainTexture = texture;
  }
}

std::shared_ptr<const Texture> TextureOf(const GateSlot& slot, int code) {
  switch (code) {
    case 0: return slot.A_texture;
    case 1: return slot.B_texture;
    case 2: return slot.C_texture;
    default: return nullptr;
  }
}

}  // namespace

void Legs::Update() {
  if (once) return;
  const Order* order = Order::MyInstance();
  if (!order || !order->Now_Play) return;
  if (Leg) {
    LayOut(Live(leg_slots), order->Leg_Mat, order->Leg_Type);
  } else if (Hand) {
    LayOut(Live(hand_slots), order->Hand_Mat, order->Hand_Type);
  }
  // Set even when neither flag is true or the row is empty, so the row is not tried again.
  once = true;
}

void Legs::LayOut(const std::vector<GateSlot*>& slots, const std::string& letter,
                  const std::string& type) {
  if (slots.empty()) return;
  right_random = Random::Range(0, static_cast<int>(slots.size()));
  GateSlot* right = slots[right_random];
  // If the chosen slot is unset, the order's codes are not recorded, and the other slots have no
  // textures to borrow; they still get letters and types.
  if (right) {
    const int letterCode = LetterCode(letter);
    // An unknown letter or type is skipped on its own: the slot keeps what it had, and nothing is
    // recorded for that half.
    if (letterCode >= 0) {
      Dress(*right, TextureOf(*right, letterCode));
      right->type_dude = letter;
      mats.push_back(letterCode);
    }
    const int typeCode = TypeCode(type);
    if (typeCode >= 0) {
      ShowType(*right, typeCode);
      types.push_back(typeCode);
    }
  }
  // Example: three slots, right_random 1, order "B" and "fat". mats starts as {1} and types as
  // {0}. If slot 0 draws letter 2 and type 1, it offers a thin C, and slot 2 is left with letter 0
  // and type 2, a muscle A.
  for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
    GateSlot* slot = slots[i];
    if (i == right_random || !slot) continue;
    const int letterCode = DrawFreeCode(mats);
    if (letterCode < 0) {
      Log::Error("Legs on '" + gameObject().name + "': slot " + std::to_string(i) +
                 " has no letter left to offer (a row holds at most three slots); hidden");
      ShowType(*slot, -1);
      continue;
    }
    slot->type_dude = std::string(LetterOf(letterCode));
    if (right) Dress(*slot, TextureOf(*right, letterCode));
    mats.push_back(letterCode);
    const int typeCode = DrawFreeCode(types);
    ShowType(*slot, typeCode);
    if (typeCode >= 0) types.push_back(typeCode);
  }
}

}  // namespace df::game
