/*
 * Connects the reward components to scene data by giving each class, settable field and callable
 * method its text name. The enum names and the codec come first, as they teach the field parser to
 * read a chest's prize entries; the registration function then relies on them for the ChestUI
 * prize list.
 */
#include "game/rewards/RewardsRegistration.h"

#include "engine/anim/Animator.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Text.h"
#include "game/rewards/ChestPanel.h"
#include "game/rewards/ChestRoomDoor.h"
#include "game/rewards/KeySlots.h"
#include "game/rewards/ChestUI.h"
#include "game/rewards/Coin.h"
#include "game/rewards/Prize.h"
#include "game/rewards/SpreadCollectable.h"
#include "game/rewards/UICoin.h"

namespace df {

// The numbers repeat the values of PrizeType, so a change to the enum has to be made here too.
template <>
inline const EnumNames EnumNamesOf<game::ChestUI::PrizeType> = {{"Normal", 0}, {"Best", 1}};

// A chest's prize entry in a scene: {"type": "Normal" | "Best", "prizeTemplate": {"template": ...}}.
template <>
struct FieldCodec<game::ChestUI::PrizePiece> {
  static std::string TypeName() { return "prize piece"; }
  static codec::Apply<game::ChestUI::PrizePiece> Parse(const nlohmann::json& j, ParseContext& ctx) {
    // Both keys are checked before the indexing below, because operator[] on a const nlohmann
    // object requires the key to exist.
    if (!j.is_object() || !j.contains("type") || !j.contains("prizeTemplate")) {
      codec::Expected("{\"type\": ..., \"prizeTemplate\": {\"template\": ...}}", j);
    }
    auto type = FieldCodec<game::ChestUI::PrizeType>::Parse(j["type"], ctx);
    auto tmpl = FieldCodec<Template>::Parse(j["prizeTemplate"], ctx);
    // Parsing returns a setter that fills the entry later, once a ResolveContext is at hand. The
    // two inner setters are captured by value because they are locals of a call that has ended by
    // then.
    return [type, tmpl](game::ChestUI::PrizePiece& out, const ResolveContext& r) {
      type(out.type, r);
      tmpl(out.prizeTemplate, r);
    };
  }
};

}  // namespace df

namespace df::game {

// The quoted names are what scenes refer to: a member can be renamed freely, but changing its
// string breaks the scenes that use it.
void RegisterRewardComponents() {
  Registry::Class<Coin>("Coin")
      .Field("increaseText", &Coin::increaseText)
      .Field("particle", &Coin::particle)
      .Field("showText", &Coin::showText)
      .Field("showParticle", &Coin::showParticle);
  // The limits on spawnCount are 0 and 200. Spawn counts inclusively, so a burst has 1 to 201
  // coins.
  Registry::Class<SpreadCollectable>("SpreadCollectable")
      .Field("spawnObject", &SpreadCollectable::spawnObject)
      .Field("targetObject", &SpreadCollectable::targetObject)
      .Field("spreadRangeX", &SpreadCollectable::spreadRangeX)
      .Field("spreadRangeY", &SpreadCollectable::spreadRangeY)
      .Field("speed", &SpreadCollectable::speed)
      .Field("spreadSpeed", &SpreadCollectable::spreadSpeed)
      .Field("startSize", &SpreadCollectable::startSize)
      .Field("spawnCount", &SpreadCollectable::spawnCount, 0, SpreadCollectable::kMostSpawnCount)
      .Op("Spawn", &SpreadCollectable::Spawn);
  Registry::Class<ChestUI>("ChestUI")
      .Field("prizes", &ChestUI::prizes)
      .Field("animator", &ChestUI::animator)
      .Field("container", &ChestUI::container)
      .Field("chest", &ChestUI::chest)
      .Op("Chose", &ChestUI::Chose);
  // `coin` is settable because a best prize pays the amount given here; for a normal prize Reveal
  // overwrites it.
  Registry::Class<Prize>("Prize")
      .Field("type", &Prize::type)
      .Field("spreadCollectable", &Prize::spreadCollectable)
      .Field("coinText", &Prize::coinText)
      .Field("minRange", &Prize::minRange)
      .Field("maxRange", &Prize::maxRange)
      .Field("coin", &Prize::coin);
  // The order of `chests` in the scene matters: ChooseChest takes an index into that list, so
  // reordering it means rebinding the buttons.
  Registry::Class<ChestPanel>("ChestPanel")
      .Field("chests", &ChestPanel::chests)
      .Field("keys", &ChestPanel::keys)
      .Field("keysContainer", &ChestPanel::keysContainer)
      .Field("noThanksButton", &ChestPanel::noThanksButton)
      .Field("additionalKeyButton", &ChestPanel::additionalKeyButton)
      .Field("spreadTarget", &ChestPanel::spreadTarget)
      .Field("coinText", &ChestPanel::coinText)
      .Field("additionalKeyText", &ChestPanel::additionalKeyText)
      .Field("bestPrizeCount", &ChestPanel::bestPrizeCount)
      .Field("keyPrice", &ChestPanel::keyPrice)
      .Op("ChooseChest", &ChestPanel::ChooseChest)
      .Op("NoThanks", &ChestPanel::NoThanks)
      .Op("CallbackHandler", &ChestPanel::CallbackHandler)
      .Op("BuyKeys", &ChestPanel::BuyKeys);
  Registry::Class<ChestRoomDoor>("ChestRoomDoor").Op("Continue", &ChestRoomDoor::Continue);
  Registry::Class<KeySlots>("KeySlots").Field("full", &KeySlots::full).Field("ready", &KeySlots::ready);
  // No fields are needed, since a coin finds its spawner through its parents in Start.
  Registry::Class<UICoin>("UICoin").Op("Spread", &UICoin::Spread);
}

}  // namespace df::game
