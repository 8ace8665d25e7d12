/*
 * Runs the end of a level as a chain of stages, each armed by the one before. The trigger sets
 * `target`, and the physics step walks that body while it is set; arrival clears it and raises
 * `inder_start`, which slides the indicator until its stop lowers the flag and gives the verdict.
 * The verdict compares letters, then passes the result to the icons, the hub's win or lose flag,
 * the level records and the reaction animator.
 */
#include "game/finish/WInner.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/FollowCamera.h"
#include "engine/services/DollyCart.h"
#include "game/dude/Order.h"
#include "game/dude/Player.h"
#include "game/finish/StatusCheck.h"
#include "game/flow/CoinManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/LevelRecords.h"
#include "game/flow/PanelManager.h"
#include "game/ui/LevelSlider.h"

namespace df::game {

namespace {

// Without the empty test, a missing order and a missing dude would compare "" with "" and score in
// all four categories.
bool Matches(const std::string& wanted, const std::string& got) {
  return !wanted.empty() && wanted == got;
}

// A category that fails is not written at all, so its icon keeps the status it already had.
void MakeHappy(const Ref<StatusCheck>& icon) {
  if (StatusCheck* s = icon.Get()) s->status = StatusCheck::Status::Happy;
}

// `position` with its height replaced by `height`: distances taken at the dude's height
// count only the horizontal separation.
Vec3 AtHeight(Vec3 position, float height) { return {position.x, height, position.z}; }

}  // namespace

// `order.head` is not read. Example: order leg A, hand B, body C against dude leg A, hand B, body
// A, head C matches leg, hand and head, which makes 3 points.
WInner::Judgement WInner::Judge(const Letters& order, const Letters& dude) {
  Judgement j;
  j.leg = Matches(order.leg, dude.leg);
  j.hand = Matches(order.hand, dude.hand);
  j.body = Matches(order.body, dude.body);
  j.head = Matches(order.body, dude.head);  // the order names its head by the body letter
  return j;
}

void WInner::Win_Dude() {
  GameManager* gm = GameManager::Instance();
  PanelManager* panels = gm ? gm->panelManager.Get() : nullptr;
  if (!panels) return;
  panels->ChangeState(Panels::HUDPanel, false, 1.0f);
  panels->ChangeState(Panels::LevelCompletePanel, true, 1.0f);
}

void WInner::Awake() {
  if (GameManager* gm = GameManager::Instance()) {
    if (LevelSlider* slider = gm->levelSlider.Get()) slider->target = &gameObject();
  }
  player = FindObjectOfType<Player>();
}

void WInner::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  gm->SetState(GameState::Completed);
  if (Player* dude = gm->player.Get()) {
    if (auto* body = dude->GetComponent<Rigidbody>()) body->useGravity = true;
  }
  // This assignment starts the walk-in, since FixedUpdate tests `target` on each step.
  target = &other.transform();
  if (FollowCamera* camera = gm->followCamera.Get()) {
    if (Player* p = player.Get()) camera->follow = &p->transform();
    camera->lookAt = nullptr;
  }
  if (Player* p = player.Get()) p->SetAnimatorsBool("stand", false);
}

void WInner::FixedUpdate() {
  // The indicator starts in the very step in which the dude arrives.
  if (target.Get()) WalkIn();
  if (inder_start) SlideIndicator();
}

void WInner::WalkIn() {
  Transform* body = target.Get();
  const Transform* spot = move_target.Get();
  if (!body || !spot) return;
  const Vec3 now = body->position();
  // The goal takes the body's own height, so the walk leaves vertical movement alone. A body at
  // (0, 5, 0) with the spot at (0, 1, 0.05) is 0.05 away and has arrived, despite the 4 units of
  // height between them.
  const Vec3 goal = AtHeight(spot->position(), now.y);
  const Vec3 next = math::MoveTowards(now, goal, speed * Time::deltaTime());
  body->SetPosition(next);
  if (glm::distance(next, AtHeight(spot->position(), next.y)) < kArriveDistance) Arrive();
}

void WInner::Arrive() {
  // Raised before the hub is looked up, so the indicator slides even when there is no GameManager.
  inder_start = true;
  target = nullptr;
  if (Player* p = player.Get()) p->SetAnimatorsBool(p->no_leg ? "stand_crawl" : "zagwar", true);
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  if (FollowCamera* run = gm->followCamera.Get()) run->gameObject().SetActive(false);
  if (FollowCamera* judging = gm->followCamera02.Get()) judging->gameObject().SetActive(true);
  if (DollyCart* cart = gm->dollyCart.Get()) cart->speed = kDollySpeed;
}

void WInner::SlideIndicator() {
  Transform* indicator = inder.Get();
  const Transform* stop = inder_pos.Get();
  if (!indicator || !stop) return;
  const Vec3 next = math::MoveTowards(indicator->position(), stop->position(), speed_01 * Time::deltaTime());
  indicator->SetPosition(next);
  // Unlike the walk-in, this distance includes height, so the indicator must reach its stop on all
  // three axes.
  if (glm::distance(next, stop->position()) < kIndicatorDistance) GiveVerdict();
}

void WInner::GiveVerdict() {
  // Lowered first so that the slide ends here; a further pass would add to `point` again.
  inder_start = false;
  if (BoxCollider* box = boxCollider_dude.Get()) box->SetEnabled(true);
  GameManager* gm = GameManager::Instance();
  const Player* dude = player.Get();
  const Order* order = Order::MyInstance();
  Letters wanted;
  // Without an Order the wanted letters stay empty, so this verdict adds no points.
  if (order) wanted = {order->Leg_Mat, order->Hand_Mat, order->Body_Mat, order->Body_Mat};
  Letters got;
  if (dude) got = {dude->Leg_Mat, dude->Hand_Mat, dude->Body_Mat, dude->Head_Mat};
  const Judgement j = Judge(wanted, got);
  point += j.Points();
  if (gm) {
    if (j.leg) MakeHappy(gm->sda_leg);
    if (j.hand) MakeHappy(gm->sda_hand);
    if (j.body) MakeHappy(gm->sda_chen);
    if (j.head) MakeHappy(gm->sda_head);
  }
  const bool won = point >= kWinPoints;
  // The conditional picks one of the two flags to set and leaves the other untouched.
  // Emoji_Dude::End_Light reads them to choose its ending.
  if (gm) (won ? gm->win : gm->lose) = true;
  point_star = true;
  Trace::Emit("verdict", {{"point", point}, {"win", won}});
  if (LevelManager* levels = gm ? gm->levelManager.Get() : nullptr) {
    levels->RecordResult(static_cast<int>(point));
  }
  if (gm) {
    if (const LevelManager* levels = gm->levelManager.Get()) {
      const CoinManager* coins = gm->coinManager.Get();
      // Counted from this judgement alone as a whole number, whereas `point` is a running float.
      const int matched = int{j.leg} + int{j.hand} + int{j.body} + int{j.head};
      LevelRecords::Record(levels->playedIndex, matched, coins ? coins->LevelCoin() : 0);
    }
    // Comes last because the reaction steps read the icon statuses and the win or lose flag
    // written above.
    if (Animator* emotion = gm->emotsi.Get()) emotion->SetBool("emo", true);
  }
}

}  // namespace df::game
