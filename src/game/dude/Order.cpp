/*
 * Draws the level's random customer order once and shows it in the scene and on the HUD card.
 * Awake caches the new object for MyInstance, then Draw picks a letter and a build, and both
 * numbers serve as indices into the tables here and in the header. Those tables hold pointers to
 * members, so one loop body handles the plain renderers and the clones alike. PartGate reads the
 * result through MyInstance, but only colours its hint once Now_Play is set.
 */
#include "game/dude/Order.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace df::game {
namespace {

constexpr std::array<std::string_view, 3> kBuildLabels{"THIN", "FAT", "MUSCLE"};

void ShowObject(GameObject* go) {
  if (go) go->SetActive(true);
}

}  // namespace

// The rows of the last table are indexed by the build draw, so they must stay in the order of
// kBuilds: thin, fat, muscle. Heads are left out of the textured list, so a letter selects a head
// but never repaints it.
const Order::Display Order::kPlain{
    {&Order::head_a, &Order::head_b, &Order::head_c, &Order::head_d},
    {&Order::thin_leg_01, &Order::thin_leg_02, &Order::fat_leg_01, &Order::fat_leg_02,
     &Order::muscle_leg_01, &Order::muscle_leg_02, &Order::thin_hand_01, &Order::thin_hand_02,
     &Order::fat_hand_01, &Order::fat_hand_02, &Order::muscle_hand_01, &Order::muscle_hand_02,
     &Order::hvzvv, &Order::chen, &Order::fat_chen},
    {{{&Order::thin_hand_01, &Order::thin_hand_02, &Order::thin_leg_01, &Order::thin_leg_02,
       &Order::chen, &Order::hvzvv},
      {&Order::fat_hand_01, &Order::fat_hand_02, &Order::fat_leg_01, &Order::fat_leg_02,
       &Order::fat_chen, &Order::hvzvv},
      {&Order::muscle_hand_01, &Order::muscle_hand_02, &Order::muscle_leg_01,
       &Order::muscle_leg_02, &Order::chen, &Order::hvzvv}}}};

const Order::Display Order::kClone{
    {&Order::head_a_clone, &Order::head_b_clone, &Order::head_c_clone, &Order::head_d_clone},
    {&Order::thin_leg_01_clone, &Order::thin_leg_02_clone, &Order::fat_leg_01_clone,
     &Order::fat_leg_02_clone, &Order::muscle_leg_01_clone, &Order::muscle_leg_02_clone,
     &Order::thin_hand_01_clone, &Order::thin_hand_02_clone, &Order::fat_hand_01_clone,
     &Order::fat_hand_02_clone, &Order::muscle_hand_01_clone, &Order::muscle_hand_02_clone,
     &Order::hvzvv_clone, &Order::chen_clone, &Order::fat_chen_clone},
    {{{&Order::thin_hand_01_clone, &Order::thin_hand_02_clone, &Order::thin_leg_01_clone,
       &Order::thin_leg_02_clone, &Order::chen_clone, &Order::hvzvv_clone},
      {&Order::fat_hand_01_clone, &Order::fat_hand_02_clone, &Order::fat_leg_01_clone,
       &Order::fat_leg_02_clone, &Order::fat_chen_clone, &Order::hvzvv_clone},
      {&Order::muscle_hand_01_clone, &Order::muscle_hand_02_clone, &Order::muscle_leg_01_clone,
       &Order::muscle_leg_02_clone, &Order::chen_clone, &Order::hvzvv_clone}}}};

Order* Order::MyInstance() {
  if (Order* live = instance.Get()) return live;
  // Every gate and row asks each frame until the order is there; without one (a scene that
  // has none) the scene is searched once a frame, not once a question. A new Order caches
  // itself when it is created, so it is never missed.
  if (lastMiss == Time::frameCount()) return nullptr;
  instance = FindObjectOfType<Order>();
  // Only a miss is remembered, and only for its own frame: after a miss in frame 120, later calls
  // in that frame return at once and frame 121 searches again.
  if (!instance) lastMiss = Time::frameCount();
  return instance.Get();
}

std::shared_ptr<const Texture> Order::LetterTexture(int letter) const {
  switch (letter) {
    case 0: return A_texture;
    case 1: return B_texture;
    case 2: return C_texture;
    default: return nullptr;
  }
}

void Order::Awake() {
  instance = this;
  Draw();
}

void Order::Draw() {
  // The upper bound is exclusive, so both draws give 0, 1 or 2 and stay inside the three-entry
  // tables they index.
  const int letter = Random::Range(0, 3);
  const int build = Random::Range(0, 3);
  ra_mesh = static_cast<float>(letter);
  ra_body = static_cast<float>(build);

  for (const Display* display : {&kPlain, &kClone}) {
    for (Slot slot : display->builds[build]) {
      if (MeshRenderer* r = (this->*slot).Get()) ShowObject(&r->gameObject());
    }
  }
  Hand_Type = Leg_Type = std::string(kBuilds[build]);

  const auto texture = LetterTexture(letter);
  for (const Display* display : {&kPlain, &kClone}) {
    for (Slot slot : display->textured) {
      MeshRenderer* r = (this->*slot).Get();
      // With an unset letter texture the pieces keep their look, while the strings below still
      // name the letter, so gates can still be matched.
      if (r && texture) r->material().mainTexture = texture;
    }
  }
  Leg_Mat = Hand_Mat = Body_Mat = std::string(kLetters[letter]);
  for (const Display* display : {&kPlain, &kClone}) {
    if (MeshRenderer* r = (this->*(display->heads[letter])).Get()) ShowObject(&r->gameObject());
  }

  ShowCard(build, letter);
  // Set after the strings are filled, because a gate that sees this flag compares its letter with
  // Body_Mat and then keeps that hint for good.
  Now_Play = true;
  if (Trace::IsOpen()) Trace::Emit("order", {{"type", Leg_Type}, {"letter", Body_Mat}});
}

void Order::ShowCard(int build, int letter) {
  if (const auto texture = LetterTexture(letter)) {
    for (const Ref<Image>& image : cardLetter) {
      if (Image* i = image.Get()) i->sprite = texture;
    }
  }
  // Unlike the scene display, icons are also switched off: build 2 shows icon 2 and hides 0 and 1.
  // Looping over the vector's own size lets a scene supply fewer icons, or none.
  for (std::size_t i = 0; i < cardBuildIcons.size(); ++i) {
    if (GameObject* icon = cardBuildIcons[i].Get()) icon->SetActive(static_cast<int>(i) == build);
  }
  if (Text* label = cardBuild.Get()) label->text = std::string(kBuildLabels[build]);
  if (GameObject* unknown = cardUnknown.Get()) unknown->SetActive(false);
}

}  // namespace df::game
