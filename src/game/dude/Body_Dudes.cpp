/*
 * Deals letters to a row of body gates so that one matches the customer order and the others
 * differ from it. Update polls until the order is in play and lays the row out once; mats collects
 * the codes already used, which DrawFreeCode must avoid.
 */
#include "game/dude/Body_Dudes.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/MeshRenderer.h"
#include "game/dude/Body.h"
#include "game/dude/Order.h"
#include "game/dude/RowDraw.h"

namespace df::game {
namespace {

// The gate takes letter `code`: its own texture of it on both skins and the letter's flag.
void Give(Body& gate, int code) {
  // A missing texture leaves the skins as they are; the flag is set regardless.
  if (const auto texture = gate.TextureOf(code)) {
    for (const Ref<MeshRenderer>* skin : {&gate.skin_01, &gate.skin_02}) {
      if (MeshRenderer* r = skin->Get()) r->material().mainTexture = texture;
    }
  }
  (code == 0 ? gate.body_a : code == 1 ? gate.body_b : gate.body_c) = true;
}

}  // namespace

void Body_Dudes::Update() {
  const Order* order = Order::MyInstance();
  if (!order || !order->Now_Play || once) return;
  LayOut(order->Body_Mat);
  once = true;
}

void Body_Dudes::LayOut(const std::string& letter) {
  if (body.empty()) return;
  right_random = Random::Range(0, static_cast<int>(body.size()));
  const int code = LetterCode(letter);
  if (Body* right = body[right_random].Get(); right && code >= 0) Give(*right, code);
  // Recorded even if the matching gate is gone, so no other gate can be given the ordered letter.
  // For order "B" in a row of three, mats starts as {1} and the other two gates get 0 and 2 in
  // random order.
  if (code >= 0) mats.push_back(code);
  for (int i = 0; i < static_cast<int>(body.size()); ++i) {
    Body* gate = body[i].Get();
    if (i == right_random || !gate) continue;
    const int free = DrawFreeCode(mats);
    if (free < 0) {
      Log::Error("Body_Dudes on '" + gameObject().name + "': gate " + std::to_string(i) +
                 " has no letter left to offer (a row holds at most three gates); hidden");
      gate->gameObject().SetActive(false);
      continue;
    }
    Give(*gate, free);
    mats.push_back(free);
  }
}

}  // namespace df::game
