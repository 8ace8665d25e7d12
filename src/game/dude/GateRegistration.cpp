#include "game/dude/GateRegistration.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderCodecs.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/dude/Order.h"

namespace df::game {
namespace {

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

}  // namespace

void RegisterGateComponents() { RegisterOrder(); }

}  // namespace df::game
