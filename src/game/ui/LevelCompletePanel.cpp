#include "game/ui/LevelCompletePanel.h"

#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/flow/CoinManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/rewards/SpreadCollectable.h"

namespace df::game {

namespace {

CoinManager* Coins() {
  GameManager* gm = GameManager::Instance();
  return gm ? gm->coinManager.Get() : nullptr;
}

int LevelCoin() {
  const CoinManager* coins = Coins();
  return coins ? coins->LevelCoin() : 0;
}

void ShowBalance(const Ref<Text>& text) {
  const CoinManager* coins = Coins();
  if (Text* t = text.Get(); t && coins) t->text = std::to_string(coins->GetTotalCoin());
}

}  // namespace

void LevelCompletePanel::OnEnable() {
  ShowBalance(totalCoinText);
  reward_ = LevelCoin();
  if (Text* t = levelCoinText.Get()) {
    // Appended, not "+" + a temporary, which trips GCC 12's bounds check in Release builds.
    std::string text(1, '+');
    text += std::to_string(reward_);
    t->text = std::move(text);
  }
  StartCoroutine(WaitAndEnable(kCaptionDelay, levelCompleteText));
  StartCoroutine(WaitAndEnable(kCoinsDelay, levelCollectable));
  StartCoroutine(WaitAndEnable(kButtonDelay, replayButton));
  if (GameManager* gm = GameManager::Instance()) {
    if (LevelManager* levels = gm->levelManager.Get()) levels->SaveLevel();
  }
  // The reward is stored with the win, in the same frame's commit, so a quit during the
  // count-up keeps it; the balance text still shows it arriving at the end of the count-up.
  if (CoinManager* coins = Coins(); coins && reward_ > 0) coins->UpdateCoin(reward_);
}

void LevelCompletePanel::Replay() {
  if (GameManager* gm = GameManager::Instance()) gm->SetState(GameState::Replay);
}

Task LevelCompletePanel::WaitAndEnable(float _time, Ref<GameObject> _gameObject) {
  co_await WaitSeconds(_time);
  GameObject* go = _gameObject.Get();
  if (!go) co_return;
  if (go == levelCollectable.Get()) {
    if (reward_ <= 0) {
      if (GameObject* instead = noCoins.Get()) instead->SetActive(true);
      MakeReplayUsable();
    } else {
      go->SetActive(true);
      StartCoroutine(SpreadCoins());
    }
    co_return;
  }
  go->SetActive(true);
}

Task LevelCompletePanel::SpreadCoins() {
  co_await WaitSeconds(kSpreadDelay);
  if (SpreadCollectable* spawner = spreadCollectable.Get()) spawner->Spawn();
  StartCoroutine(UpdateCoinText());
}

Task LevelCompletePanel::UpdateCoinText() {
  co_await WaitSeconds(kRewardDelay);
  // The reward is in the balance already (stored when the panel was shown).
  ShowBalance(totalCoinText);
  CoinManager::UpdateCoinText.Raise();
  MakeReplayUsable();
}

void LevelCompletePanel::MakeReplayUsable() {
  GameObject* go = replayButton.Get();
  if (!go) return;
  // The button may sit on the replay object or on a child of it (its face).
  if (auto* button = go->GetComponentInChildren<Button>(true)) button->interactable = true;
}

}  // namespace df::game
