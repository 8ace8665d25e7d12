/*
 * Answers questions about the current run by reading live components, most of them reached through
 * the GameManager captured at construction. A missing object gives a neutral answer: false, null,
 * zero, an empty string or an empty optional. The wanted letter and the gate, magnet and chest
 * queries do without that manager and use Order's instance or the object passed in.
 */
#include "game/flow/RunQuery.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/services/SplinePath.h"
#include "game/dude/Magnet.h"
#include "game/dude/Order.h"
#include "game/dude/PartGate.h"
#include "game/dude/Player.h"
#include "game/finish/WInner.h"
#include "game/flow/CoinManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/rewards/ChestUI.h"
#include "game/steering/ControllerFollowFinger.h"
#include "game/steering/JoystickLane.h"
#include "game/steering/Movement.h"

namespace df::game {

// The manager is looked up once, so a query object kept across a scene load would not pick up the
// new one.
RunQuery::RunQuery() : gm_(GameManager::Instance()) {}

ObjectId RunQuery::hub() const noexcept { return gm_ ? gm_->objectId() : ObjectId{}; }
bool RunQuery::Completed() const noexcept { return gm_ && gm_->CheckState(GameState::Completed); }
bool RunQuery::InStart() const noexcept { return gm_ && gm_->CheckState(GameState::Start); }
bool RunQuery::InPlay() const noexcept { return gm_ && gm_->CheckState(GameState::Play); }
bool RunQuery::MoveAllowed() const noexcept { return gm_ && gm_->allow_move; }

const SplinePath* RunQuery::Path() const {
  const Movement* runner = gm_ ? gm_->movement.Get() : nullptr;
  return runner ? runner->pathCreator.Get() : nullptr;
}

float RunQuery::Distance() const {
  const Movement* runner = gm_ ? gm_->movement.Get() : nullptr;
  return runner ? runner->distanceTravelled : 0.0f;
}

std::optional<RunQuery::Steering> RunQuery::steering() const {
  const ControllerFollowFinger* control = gm_ ? gm_->horder.Get() : nullptr;
  if (!control) return std::nullopt;
  Steering s;
  s.at = control->transform().localPosition().x;
  // Without an indicator child, s.indicator keeps the default that Steering gives it.
  if (const GameObject* indicator = control->indicatorChild.Get()) {
    s.indicator = indicator->transform().localPosition().x;
  }
  s.unitsPerScreen = control->moveStepUnit.x;
  // A JoystickLane that is disabled or inactive counts as absent, leaving stick and pad at their
  // defaults.
  if (const auto* stick = control->GetComponent<JoystickLane>(); stick && stick->isActiveAndEnabled()) {
    s.stick = true;
    s.pad = stick->pad.Get();
  }
  return s;
}

std::optional<RunQuery::Dude> RunQuery::dude() const {
  const Player* p = gm_ ? gm_->player.Get() : nullptr;
  if (!p) return std::nullopt;
  // The no_ flags are inverted here: no_head true becomes false in the result.
  return Dude{!p->no_head, p->Head_Mat, !p->no_hand, p->Hand_Mat};
}

std::string RunQuery::WantedLetter() {
  const Order* order = Order::MyInstance();
  return order ? order->Body_Mat : std::string{};
}

bool RunQuery::IsFittingGate(const GameObject& go) {
  const PartGate* gate = go.GetComponent<PartGate>();
  const Order* order = Order::MyInstance();
  if (!gate || !order || !go.activeInHierarchy()) return false;
  const std::string letter = gate->Letter();
  // The empty test comes first because an empty letter would equal an empty Body_Mat and pass as a
  // fit.
  return !letter.empty() && letter == order->Body_Mat;
}

std::optional<RunQuery::MagnetTakes> RunQuery::Magnet(const GameObject& go) {
  // The game:: qualifier is needed, since inside this class plain Magnet names the member function
  // and hides the component type.
  const game::Magnet* magnet = go.GetComponent<game::Magnet>();
  if (!magnet) return std::nullopt;
  return MagnetTakes{magnet->head, magnet->hand};
}

bool RunQuery::IsOpenedChest(const GameObject& go) {
  const ChestUI* chest = go.GetComponent<ChestUI>();
  return chest && chest->IsOpenned();
}

std::optional<RunQuery::Verdict> RunQuery::verdict() const {
  World* world = World::Current();
  const WInner* finish = world ? world->FindObjectOfType<WInner>() : nullptr;
  // The result stays empty until point_star is set on the finish, so a caller can ask repeatedly
  // and take the first value it gets.
  if (!gm_ || !finish || !finish->point_star) return std::nullopt;
  const LevelManager* levels = gm_->levelManager.Get();
  const CoinManager* coins = gm_->coinManager.Get();
  Verdict v;
  v.points = static_cast<int>(finish->point);
  // Compares the point itself rather than v.points, so the conversion to int has no effect on the
  // win.
  v.win = finish->point >= WInner::kWinPoints;
  v.bonus = levels && levels->IsBonusLevel();
  // Level 0 means there is no LevelManager, as GetLevel defaults to 1.
  v.level = levels ? levels->GetLevel() : 0;
  v.coins = coins ? coins->LevelCoin() : 0;
  return v;
}

}  // namespace df::game
