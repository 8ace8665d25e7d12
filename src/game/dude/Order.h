#pragma once
// Order is the level's customer order: one build (thin, fat or muscle), which is both the wanted
// hand type and leg type, and one letter (A, B or C), which is the wanted texture of legs, hands
// and body and also the wanted head. It is drawn once, at creation, and never changes; a reload
// makes a new Order and a new draw.
//
// At creation it draws `ra_mesh` (letter) and `ra_body` (build), each a whole number in [0, 3),
// fills the type and letter strings, shows the order display and sets `Now_Play`. The display
// exists twice (the plain renderers and their `_clone` copies); both are treated alike: the
// build's hands, legs and body pieces are shown (`hvzvv` with every build, `fat_chen` for the
// fat build, `chen` for the other two), every leg, hand and body renderer, shown or not, wears
// the letter's texture, and the ordered head is shown. The display is only ever shown, never
// hidden: its objects are expected to start hidden. Head D is never ordered.
//
// The HUD's order card is filled at the same time: the letter's texture on `cardLetter`, the
// build's icon out of `cardBuildIcons` (thin, fat, muscle), the build's name on `cardBuild`,
// and the card's "?" mark (`cardUnknown`) hidden.
//
// Each draw writes an `order` {type, letter} trace event.
//
// Gate rows wait for `Now_Play`; gates and the finish read the strings directly. Lifetimes:
// one Order per level; MyInstance() finds the live one (after a reload, the new level's).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace df {
class GameObject;
class Image;
class MeshRenderer;
class Text;
class Texture;
}  // namespace df

namespace df::game {

class Order : public Component {
 public:
  // Runs before the level's rows and gates so that the order exists when they first look.
  static constexpr int kExecutionOrder = -500;

  std::string Leg_Type;   // "thin", "fat" or "muscle"; always equal to Hand_Type
  std::string Hand_Type;
  std::string Leg_Mat;    // "A", "B" or "C"; the three letters are always equal
  std::string Hand_Mat;
  std::string Body_Mat;   // also names the ordered head
  float ra_mesh = 0.0f;   // the letter draw: 0 A, 1 B, 2 C
  float ra_body = 0.0f;   // the build draw: 0 thin, 1 fat, 2 muscle
  bool Now_Play = false;  // true once the order is drawn

  // The order display (scene), and its copy under the same names with "_clone".
  Ref<MeshRenderer> head_a, head_b, head_c, head_d;
  Ref<MeshRenderer> thin_leg_01, thin_leg_02, muscle_leg_01, muscle_leg_02, fat_leg_01, fat_leg_02;
  Ref<MeshRenderer> thin_hand_01, thin_hand_02, fat_hand_01, fat_hand_02, muscle_hand_01,
      muscle_hand_02;
  Ref<MeshRenderer> chen, fat_chen, hvzvv;
  Ref<MeshRenderer> head_a_clone, head_b_clone, head_c_clone, head_d_clone;
  Ref<MeshRenderer> thin_leg_01_clone, thin_leg_02_clone, muscle_leg_01_clone,
      muscle_leg_02_clone, fat_leg_01_clone, fat_leg_02_clone;
  Ref<MeshRenderer> thin_hand_01_clone, thin_hand_02_clone, fat_hand_01_clone,
      fat_hand_02_clone, muscle_hand_01_clone, muscle_hand_02_clone;
  Ref<MeshRenderer> chen_clone, fat_chen_clone, hvzvv_clone;

  // The three letter textures (scene).
  std::shared_ptr<const Texture> A_texture;
  std::shared_ptr<const Texture> B_texture;
  std::shared_ptr<const Texture> C_texture;

  // The HUD's order card (scene; each optional).
  std::vector<Ref<Image>> cardLetter;              // wear the letter's texture
  std::vector<Ref<GameObject>> cardBuildIcons;     // thin, fat, muscle: the build's is shown
  Ref<Text> cardBuild;                             // the build's name
  Ref<GameObject> cardUnknown;                     // the "?" shown before the order is known

  // The live Order of the scene, or nullptr when there is none. Cached; a cached order that has
  // gone (its level was reloaded) is looked up afresh.
  [[nodiscard]] static Order* MyInstance();

  // The build names by `ra_body`, and the letters by `ra_mesh`.
  static constexpr std::array<std::string_view, 3> kBuilds{"thin", "fat", "muscle"};
  static constexpr std::array<std::string_view, 3> kLetters{"A", "B", "C"};

  void Awake() override;
  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }

 private:
  // One copy of the display, named by member: the plain renderers or the clones.
  using Slot = Ref<MeshRenderer> Order::*;
  struct Display {
    std::array<Slot, 4> heads;                  // A, B, C, D
    std::array<Slot, 15> textured;              // legs, hands, then hvzvv, chen, fat_chen
    std::array<std::array<Slot, 6>, 3> builds;  // by ra_body: hands, legs, body, hvzvv
  };
  static const Display kPlain;
  static const Display kClone;

  [[nodiscard]] std::shared_ptr<const Texture> LetterTexture(int letter) const;
  void Draw();
  void ShowCard(int build, int letter);

  static inline Ref<Order> instance;
  static inline std::int64_t lastMiss = -1;  // the frame of the last lookup that found none
};

}  // namespace df::game
