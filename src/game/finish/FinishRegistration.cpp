/*
 * Binds the finish components to the names by which scene data and animation events reach them.
 * Field ties a name to a member that can be set from outside, and Op ties a name to a method that
 * can be called by name. The strings are the contract: a C++ member can be renamed freely while
 * its string stays, but a changed string no longer matches what refers to it.
 */
#include "game/finish/FinishRegistration.h"

#include "engine/physics/BoxCollider.h"
#include "engine/render/RenderCodecs.h"
#include "engine/scene/Registry.h"
#include "game/finish/Camera_ui_dude.h"
#include "game/finish/Emoji_Dude.h"
#include "game/finish/Indicator_Dude.h"
#include "game/finish/JudgingStage.h"
#include "game/finish/StatusCheck.h"
#include "engine/ui/Text.h"
#include "game/finish/VerdictCount.h"
#include "game/finish/WInner.h"
#include "game/finish/computer.h"
#include "game/flow/GameManager.h"

namespace df::game {

void RegisterFinishComponents() {
  // Case tells the two kinds of name apart: "head" is a field, "Head" is a method.
  Registry::Class<computer>("computer")
      .Field("head", &computer::head)
      .Field("hand", &computer::hand)
      .Field("chen", &computer::chen)
      .Field("leg", &computer::leg)
      .Field("head_clone", &computer::head_clone)
      .Field("hand_clone", &computer::hand_clone)
      .Field("chen_clone", &computer::chen_clone)
      .Field("leg_clone", &computer::leg_clone)
      .Op("Head", &computer::Head)
      .Op("Hand", &computer::Hand)
      .Op("Chen", &computer::Chen)
      .Op("Leg", &computer::Leg)
      .Op("Starting_dude", &computer::Starting_dude);

  // Emoji_Dude registers a Win_Dude as well; each name is bound to its own class's method.
  Registry::Class<WInner>("WInner")
      .Field("ergelt", &WInner::ergelt)
      .Field("target", &WInner::target)
      .Field("move_target", &WInner::move_target)
      .Field("inder", &WInner::inder)
      .Field("inder_pos", &WInner::inder_pos)
      .Field("inder_start", &WInner::inder_start)
      .Field("point_star", &WInner::point_star)
      .Field("speed", &WInner::speed)
      .Field("speed_01", &WInner::speed_01)
      .Field("point", &WInner::point)
      .Field("too", &WInner::too)
      .Field("boxCollider_dude", &WInner::boxCollider_dude)
      .Op("Win_Dude", &WInner::Win_Dude);
  // Emoji_Dude also calls ChangeStatus directly and then reads status to choose the sound: Happy
  // plays "icon_happy", any other value "icon_sad".
  Registry::Class<StatusCheck>("StatusCheck")
      .Field("status", &StatusCheck::status)
      .Field("images", &StatusCheck::images)
      .Op("ChangeStatus", &StatusCheck::ChangeStatus);
  // The player handle is not bound, because Awake finds it. None is registered although it does
  // nothing, so that an event naming it still has a method to call.
  Registry::Class<Emoji_Dude>("Emoji_Dude")
      .Field("head", &Emoji_Dude::head)
      .Field("chen", &Emoji_Dude::chen)
      .Field("hand", &Emoji_Dude::hand)
      .Field("leg", &Emoji_Dude::leg)
      .Op("Head", &Emoji_Dude::Head)
      .Op("Chen", &Emoji_Dude::Chen)
      .Op("Hand", &Emoji_Dude::Hand)
      .Op("Leg", &Emoji_Dude::Leg)
      .Op("End_Light", &Emoji_Dude::End_Light)
      .Op("Win_Dude", &Emoji_Dude::Win_Dude)
      .Op("None", &Emoji_Dude::None);
  // No fields are needed, since false_action takes its references from the GameManager.
  Registry::Class<Camera_ui_dude>("Camera_ui_dude").Op("false_action", &Camera_ui_dude::false_action);
  // This class and the two after it bind fields only, so none of their methods can be called by
  // name through these entries.
  Registry::Class<JudgingStage>("JudgingStage")
      .Field("track", &JudgingStage::track)
      .Field("focus", &JudgingStage::focus);
  Registry::Class<Indicator_Dude>("Indicator_Dude").Field("target", &Indicator_Dude::target);
  Registry::Class<VerdictCount>("VerdictCount")
      .Field("bar", &VerdictCount::bar)
      .Field("text", &VerdictCount::text)
      .Field("countingColor", &VerdictCount::countingColor)
      .Field("winColor", &VerdictCount::winColor)
      .Field("loseColor", &VerdictCount::loseColor);

  // The hub's status icons are of this subsystem's class.
  Registry::Class<GameManager>("GameManager")
      .Field("sda_head", &GameManager::sda_head)
      .Field("sda_chen", &GameManager::sda_chen)
      .Field("sda_hand", &GameManager::sda_hand)
      .Field("sda_leg", &GameManager::sda_leg);
}

}  // namespace df::game
