/*
 * Registers the player, its helper components, one animation state behaviour and GameManager under
 * the names that data files use. RegisterDudeComponents is the entry point and hands the long
 * Player table to RegisterPlayer; the shorter classes are listed in place. Components go to
 * Registry with their fields, while the state behaviour goes to StateBehaviours by name alone. The
 * body gates, Body and Body_Dudes, are not registered here.
 */
#include "game/dude/DudeRegistration.h"

#include "engine/anim/Animator.h"
#include "engine/anim/StateBehaviour.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderCodecs.h"
#include "engine/scene/Registry.h"
#include "game/dude/LinkedRenderer.h"
#include "game/dude/Magnet.h"
#include "game/dude/Player.h"
#include "game/dude/Ragdoll_Leg.h"
#include "game/dude/Stand_Hang_Behaviour.h"
#include "game/flow/GameManager.h"

namespace df::game {
namespace {

// Each string repeats its member's spelling, mixed case and underscores included. The compiler
// checks the member pointer but not the string: a typo in the string still builds and shows up
// only when a scene names the field. To add a field, put its line before the closing semicolon,
// since the whole table is one chained expression.
void RegisterPlayer() {
  // Some of these fields are also changed during play. A body gate puts its own texture on
  // Body_rend_01, Body_rend_02 and Body_rend_Fat, skipping any that is unset, and overwrites
  // Body_Mat with its letter. A value a scene gives Body_Mat therefore holds only until the player
  // takes such a gate. That gate does not read A_texture, B_texture or C_texture of the player; it
  // uses its own fields of the same names.
  Registry::Class<Player>("Player")
      .Field("thin_feet_body_animator", &Player::thin_feet_body_animator)
      .Field("fat_feet_animator", &Player::fat_feet_animator)
      .Field("muscle_feet_animator", &Player::muscle_feet_animator)
      .Field("fat_hand_animator", &Player::fat_hand_animator)
      .Field("muscle_hand_animator", &Player::muscle_hand_animator)
      .Field("rb", &Player::rb)
      .Field("jump_force", &Player::jump_force)
      .Field("head_position", &Player::head_position)
      .Field("hand_position_01", &Player::hand_position_01)
      .Field("hand_position_02", &Player::hand_position_02)
      .Field("Part_Pos", &Player::Part_Pos)
      .Field("Rag_Leg_Pos", &Player::Rag_Leg_Pos)
      .Field("Gar_Tas_Pos", &Player::Gar_Tas_Pos)
      .Field("once_anim", &Player::once_anim)
      .Field("no_leg", &Player::no_leg)
      .Field("no_hand", &Player::no_hand)
      .Field("no_head", &Player::no_head)
      .Field("ground", &Player::ground)
      .Field("hang", &Player::hang)
      .Field("jump", &Player::jump)
      .Field("head_mesh_A_01", &Player::head_mesh_A_01)
      .Field("head_mesh_A_02", &Player::head_mesh_A_02)
      .Field("head_mesh_B_01", &Player::head_mesh_B_01)
      .Field("head_mesh_B_02", &Player::head_mesh_B_02)
      .Field("head_mesh_C_01", &Player::head_mesh_C_01)
      .Field("head_mesh_C_02", &Player::head_mesh_C_02)
      .Field("head_mesh_D_01", &Player::head_mesh_D_01)
      .Field("none_head", &Player::none_head)
      .Field("head_a", &Player::head_a)
      .Field("head_b", &Player::head_b)
      .Field("head_c", &Player::head_c)
      .Field("head_d", &Player::head_d)
      .Field("Head_Mat", &Player::Head_Mat)
      .Field("thin_hand_01", &Player::thin_hand_01)
      .Field("thin_hand_02", &Player::thin_hand_02)
      .Field("fat_hand_01", &Player::fat_hand_01)
      .Field("fat_hand_02", &Player::fat_hand_02)
      .Field("muscle_hand_01", &Player::muscle_hand_01)
      .Field("muscle_hand_02", &Player::muscle_hand_02)
      .Field("hand_thin", &Player::hand_thin)
      .Field("hand_fat", &Player::hand_fat)
      .Field("hand_muscle", &Player::hand_muscle)
      .Field("hand_none", &Player::hand_none)
      .Field("hand_texture_a", &Player::hand_texture_a)
      .Field("hand_texture_b", &Player::hand_texture_b)
      .Field("hand_texture_c", &Player::hand_texture_c)
      .Field("Hand_Mat", &Player::Hand_Mat)
      .Field("fat_leg_01", &Player::fat_leg_01)
      .Field("fat_leg_02", &Player::fat_leg_02)
      .Field("fat_leg_03", &Player::fat_leg_03)
      .Field("thin_leg_01", &Player::thin_leg_01)
      .Field("thin_leg_02", &Player::thin_leg_02)
      .Field("muscle_leg_01", &Player::muscle_leg_01)
      .Field("muscle_leg_02", &Player::muscle_leg_02)
      .Field("leg_a", &Player::leg_a)
      .Field("leg_b", &Player::leg_b)
      .Field("leg_c", &Player::leg_c)
      .Field("Leg_Mat", &Player::Leg_Mat)
      .Field("Body_rend_01", &Player::Body_rend_01)
      .Field("Body_rend_02", &Player::Body_rend_02)
      .Field("Body_rend_Fat", &Player::Body_rend_Fat)
      .Field("Body_Mat", &Player::Body_Mat)
      .Field("A_texture", &Player::A_texture)
      .Field("B_texture", &Player::B_texture)
      .Field("C_texture", &Player::C_texture)
      .Field("Part", &Player::Part)
      .Field("Rag_Leg", &Player::Rag_Leg)
      .Field("Gar_Tas", &Player::Gar_Tas)
      .Field("part_right", &Player::part_right)
      .Field("part_wrong", &Player::part_wrong)
      .Field("turba_dude", &Player::turba_dude)
      .Field("Inst_Dude", &Player::Inst_Dude)
      .Field("a_head_ins", &Player::a_head_ins)
      .Field("b_head_ins", &Player::b_head_ins)
      .Field("c_head_ins", &Player::c_head_ins)
      .Field("d_head_ins", &Player::d_head_ins)
      .Field("chen_ins", &Player::chen_ins)
      .Field("gar_01_ins", &Player::gar_01_ins)
      .Field("gar_02_ins", &Player::gar_02_ins)
      .Field("hol_01_ins", &Player::hol_01_ins)
      .Field("hol_02_ins", &Player::hol_02_ins)
      .Field("part_01", &Player::part_01)
      .Field("part_02", &Player::part_02);
}

}  // namespace

// Reached from RegisterGameComponents after the flow, startup, steering, control and obstacle
// classes, and before the gate classes.
void RegisterDudeComponents() {
  RegisterPlayer();
  // These skin_01 and skin_02 belong to Ragdoll_Leg; Body has members of the same names, so a
  // rename in one class does not carry over to the other.
  Registry::Class<Ragdoll_Leg>("Ragdoll_Leg")
      .Field("skin_01", &Ragdoll_Leg::skin_01)
      .Field("skin_02", &Ragdoll_Leg::skin_02);
  Registry::Class<LinkedRenderer>("LinkedRenderer")
      .Field("sources", &LinkedRenderer::sources)
      .Field("copyLook", &LinkedRenderer::copyLook);
  // Several names, such as head_a to head_d and none_head, also appear in Player's table. They are
  // bound to Magnet's own members here, so setting one on the player does not set it on the
  // magnet; a scene has to fill in both.
  Registry::Class<Magnet>("Magnet")
      .Field("head", &Magnet::head)
      .Field("hand", &Magnet::hand)
      .Field("player", &Magnet::player)
      .Field("head_a", &Magnet::head_a)
      .Field("head_b", &Magnet::head_b)
      .Field("head_c", &Magnet::head_c)
      .Field("head_d", &Magnet::head_d)
      .Field("none_head", &Magnet::none_head)
      .Field("hand_thin_01", &Magnet::hand_thin_01)
      .Field("hand_thin_02", &Magnet::hand_thin_02)
      .Field("hand_fat_01", &Magnet::hand_fat_01)
      .Field("hand_fat_02", &Magnet::hand_fat_02)
      .Field("hand_muscle_01", &Magnet::hand_muscle_01)
      .Field("hand_muscle_02", &Magnet::hand_muscle_02)
      .Field("none_hand_01", &Magnet::none_hand_01)
      .Field("none_hand_02", &Magnet::none_hand_02)
      .Field("target_gg", &Magnet::target_gg)
      .Field("target_hand_01", &Magnet::target_hand_01)
      .Field("target_hand_02", &Magnet::target_hand_02)
      .Field("Pos", &Magnet::Pos)
      .Field("speed", &Magnet::speed)
      .Field("rotate_speed", &Magnet::rotate_speed)
      .Field("x", &Magnet::x)
      .Field("y", &Magnet::y)
      .Field("z", &Magnet::z);
  // Has no field list, so only the name links data to this class. The string must stay as it is
  // even if the C++ class is renamed.
  StateBehaviours::Register<Stand_Hang_Behaviour>("Stand_Hang_Behaviour");
  // Exposes just the player reference; another GameManager member that a scene should set needs
  // its own Field entry here, not in the flow registration.
  Registry::Class<GameManager>("GameManager").Field("player", &GameManager::player);
}

}  // namespace df::game
