/*
 * Runs the chest screen: it deals prizes to the chests, spends a key on each chest opened and then
 * unlocks the rest, offers more keys or leaves for the Replay state. keyCount drives that choice,
 * while keysBought_ limits the purchase to one and leaving_ shuts out input once the exit has
 * begun. Delayed steps run as coroutines beside each other, so the input methods test this state
 * themselves instead of relying on disabled buttons.
 */
#include "game/rewards/ChestPanel.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Text.h"
#include "game/flow/CoinManager.h"
#include "game/flow/GameManager.h"
#include "game/rewards/ChestUI.h"

namespace df::game {

namespace {

CoinManager* Coins() {
  GameManager* gm = GameManager::Instance();
  return gm ? gm->coinManager.Get() : nullptr;
}

}  // namespace

// Prizes are dealt before SetDefault starts the idle cycle. positions has one entry per chest, so
// the same index serves both lists.
void ChestPanel::Start() {
  if (Text* t = additionalKeyText.Get()) t->text = "+3 KEYS FOR " + std::to_string(keyPrice);
  PreparePosition();
  for (std::size_t i = 0; i < positions.size(); ++i) {
    if (ChestUI* c = chests[i].Get()) c->SetPrize(positions[i], this);
  }
  SetDefault();
}

// Deals one entry per chest, 1 for a best prize and 0 otherwise, then shuffles them. With 9 chests
// and bestPrizeCount 2 the list starts as two 1s and seven 0s. The count is used up on the way, so
// a second call would deal only what is left of it.
void ChestPanel::PreparePosition() {
  positions.clear();
  for (std::size_t i = 0; i < chests.size(); ++i) {
    if (bestPrizeCount >= 1) {
      positions.push_back(1);
      --bestPrizeCount;
    } else {
      positions.push_back(0);
    }
  }
  // Shuffled by sorting on a fresh random key per entry.
  std::vector<std::pair<std::string, int>> keyed;
  for (int p : positions) keyed.emplace_back(Random::NewGuid(), p);
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < keyed.size(); ++i) positions[i] = keyed[i].second;
}

// Checked each frame while the offer shows, so the button follows the coin total.
void ChestPanel::Update() {
  GameObject* offer = additionalKeyButton.Get();
  if (!offer || !offer->activeInHierarchy()) return;
  if (auto* b = offer->GetComponentInChildren<Button>(true)) b->interactable = CanBuyKeys();
}

void ChestPanel::SetDefault() {
  if (Text* t = coinText.Get()) {
    const CoinManager* coins = Coins();
    t->text = std::to_string(coins ? coins->GetTotalCoin() : 0);
  }
  if (keyCount > 0) runIdle = true;
  StartCoroutine(RunAnimation());
}

Task ChestPanel::RunAnimation() {
  if (chests.empty()) co_return;  // nothing to wait between: the cycle would never yield
  // The flag is read once per pass, so clearing it lets the current pass over the chests finish.
  while (runIdle) {
    for (std::size_t i = 0; i < chests.size(); ++i) {
      if (ChestUI* c = chests[i].Get()) c->RunAnimation(ChestUI::AnimationState::Idle);
      co_await WaitSeconds(kIdleStep);
    }
  }
}

void ChestPanel::ChooseChest(int index) {
  if (leaving_ || index < 0 || static_cast<std::size_t>(index) >= chests.size()) return;
  ChestUI* chosen = chests[index].Get();
  if (!chosen || chosen->IsOpenned() || keyCount <= 0) return;
  // Lowered before the icon lookup below, so the count is also the index of the key just spent:
  // going from 3 to 2 marks keys[2].
  --keyCount;
  chosen->RunAnimation(ChestUI::AnimationState::Open);
  chosen->Chose();
  runIdle = false;
  // Locks every chest while the chosen one opens; the branch for remaining keys unlocks them after
  // kUnlockDelay.
  StartCoroutine(ChangeInteractable(false, 0));
  if (static_cast<std::size_t>(keyCount) < keys.size()) {
    if (GameObject* key = keys[keyCount].Get()) {
      if (auto* a = key->GetComponent<Animator>()) a->SetInteger("state", 1);
    }
  }
  if (keyCount > 0) {
    StartCoroutine(ChangeInteractable(true, kUnlockDelay));
  } else if (AllChestsUnlocked()) {
    StartCoroutine(Replay(kLeaveDelay));
  } else {
    FadeKeys(0, kKeysFadeSeconds);
    StartCoroutine(SetKeysScaleDefault(kOfferDelay));
    StartCoroutine(ChangeActive(kOfferDelay, keysContainer, false));
    // After a purchase only the no-thanks button appears, since keys are sold once per panel.
    if (!keysBought_) StartCoroutine(ChangeActive(kOfferDelay, additionalKeyButton, true));
    StartCoroutine(ChangeActive(kOfferDelay, noThanksButton, true));
  }
}

void ChestPanel::NoThanks() {
  if (leaving_) return;
  StartCoroutine(Replay(0));
}

void ChestPanel::CallbackHandler() {
  if (leaving_) return;
  StartCoroutine(ChangeActive(0, keysContainer, true));
  StartCoroutine(ChangeActive(0, additionalKeyButton, false));
  StartCoroutine(ChangeActive(0, noThanksButton, false));
  FadeKeys(1, kKeysFadeSeconds);
  // Sets the count rather than adding to it; BuyKeys gets here only with a count of 0.
  keyCount = kKeys;
  StartCoroutine(ChangeInteractable(true, 0));
}

bool ChestPanel::CanBuyKeys() const {
  const CoinManager* coins = Coins();
  return !leaving_ && !keysBought_ && keyCount == 0 && coins && coins->GetTotalCoin() >= keyPrice;
}

void ChestPanel::BuyKeys() {
  if (!CanBuyKeys()) return;
  keysBought_ = true;
  // CanBuyKeys has just confirmed that the coin manager exists, so Coins() is used without a null
  // test.
  Coins()->UpdateCoin(-keyPrice);
  if (Text* t = coinText.Get()) t->text = std::to_string(Coins()->GetTotalCoin());
  CallbackHandler();
}

bool ChestPanel::AllChestsUnlocked() const {
  return std::all_of(chests.begin(), chests.end(), [](const Ref<ChestUI>& c) {
    // A missing chest counts as opened, so an empty slot cannot hold up the exit.
    return !c.Get() || c->IsOpenned();
  });
}

bool ChestPanel::CountsPending() const {
  return std::any_of(chests.begin(), chests.end(),
                     [](const Ref<ChestUI>& c) { return c.Get() && c->CountPending(); });
}

Task ChestPanel::ChangeActive(float time, Ref<GameObject> target, bool value) {
  co_await WaitSeconds(time);
  if (GameObject* go = target.Get()) go->SetActive(value);
}

Task ChestPanel::ChangeInteractable(bool value, float time) {
  co_await WaitSeconds(time);
  for (const Ref<ChestUI>& c : chests) {
    if (!c.Get()) continue;
    if (auto* b = c->gameObject().GetComponentInChildren<Button>(true)) b->interactable = value;
  }
}

void ChestPanel::FadeKeys(float target, float duration) {
  // A newer fade takes over from an unfinished one instead of fighting it each frame.
  StopCoroutine(keysFade_);
  keysFade_ = StartCoroutine(KeysFade(target, duration));
}

Task ChestPanel::KeysFade(float target, float duration) {
  GameObject* holder = keysContainer.Get();
  FadeGroup* group = holder ? holder->GetComponent<FadeGroup>() : nullptr;
  if (!group) co_return;
  // Starts from the current alpha, so a fade that replaces an unfinished one continues without a
  // jump.
  const float from = group->alpha;
  Ref<FadeGroup> fade = group;
  float elapsed = 0;
  while (elapsed < duration) {
    if (!fade.Get()) co_return;
    fade->alpha = math::Lerp(from, target, elapsed / duration);
    co_await WaitFrame();
    elapsed += Time::deltaTime();
  }
  // The loop stops short of the end value, so it is written here; a duration of 0 skips the loop
  // and applies it at once.
  if (fade.Get()) fade->alpha = target;
}

Task ChestPanel::SetKeysScaleDefault(float time) {
  co_await WaitSeconds(time);
  for (const Ref<GameObject>& k : keys) {
    GameObject* key = k.Get();
    if (!key) continue;
    // Returns the spent icons to state 0, ready for the container to be shown again after a
    // purchase.
    if (auto* a = key->GetComponent<Animator>()) a->SetInteger("state", 0);
    if (key->transform().childCount() > 0) key->transform().GetChild(0)->SetLocalScale({1, 1, 1});
  }
}

Task ChestPanel::Replay(float time) {
  // Set ahead of the first wait, so picks, purchases and a second exit are refused during the
  // delay.
  leaving_ = true;
  StartCoroutine(ChangeInteractable(false, 0));
  co_await WaitSeconds(time);
  // A prize revealed just before leaving is still counted: its coins are the player's.
  const Ref<ChestPanel> self = this;
  // The weak reference lets the wait end if the panel is destroyed meanwhile.
  if (CountsPending()) co_await WaitUntil([self] { return !self.Get() || !self->CountsPending(); });
  Prefs::SetInt("Key", 0);
  if (GameManager* gm = GameManager::Instance()) gm->SetState(GameState::Replay);
}

}  // namespace df::game
