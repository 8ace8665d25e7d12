/*
 * Runs the waiting screen by reaching the level and panel managers through the GameManager
 * instance, with a null check at each hop. Showing the panel starts the timed reveals and writes
 * the daily line once; nothing here refreshes that line later. From there Play asks for a delayed
 * swap to the HUD, while PlayDaily goes through the level manager and the Replay state.
 */
#include "game/ui/HomePanel.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "game/flow/GameManager.h"
#include "engine/ui/Localization.h"
#include "engine/ui/Text.h"
#include "game/flow/DailyLevel.h"
#include "game/flow/LevelManager.h"
#include "game/flow/PanelManager.h"

namespace df::game {

void HomePanel::OnEnable() {
  StartCoroutine(WaitAndEnable(kTitleDelay, title));
  StartCoroutine(WaitAndEnable(kButtonDelay, button));
  StartCoroutine(WaitAndEnable(kButtonDelay, dailyButton));
  GameManager* gm = GameManager::Instance();
  const LevelManager* levels = gm ? gm->levelManager.Get() : nullptr;
  if (Text* line = dailyText.Get(); line && levels) {
    const int today = DailyLevel::Today();
    // Both figures are asked for the same `today`, so the line cannot mix two days around
    // midnight.
    line->text = DailyLine(levels->DailyBest(today), levels->DailyStreak(today));
  }
}

std::string HomePanel::DailyLine(int best, int streak) {
  const std::string days = std::to_string(streak);
  // Only a negative best means none yet; 0 counts as a score. Streaks show from 2 up: (-1, 3)
  // gives "3 days: play today", (2, 1) gives "today's best 2/4".
  if (best < 0) {
    return streak > 1 ? Localization::Format("{} days: play today", {days})
                      : std::string(Localization::Translate("a new level every day"));
  }
  const std::string score = std::to_string(best);
  return streak > 1 ? Localization::Format("best {}/4 · {} days", {score, days})
                    : Localization::Format("today's best {}/4", {score});
}

void HomePanel::PlayDaily() {
  GameManager* gm = GameManager::Instance();
  LevelManager* levels = gm ? gm->levelManager.Get() : nullptr;
  if (!levels) return;
  levels->ArmDaily(DailyLevel::Today());
  levels->LevelUp(true);  // the reload goes straight to the run
  gm->SetState(GameState::Replay);
}

Task HomePanel::WaitAndEnable(float _time, Ref<GameObject> _gameObject) {
  co_await WaitSeconds(_time);
  // Looked up after the wait, so an object that went away meanwhile is skipped.
  if (GameObject* go = _gameObject.Get()) go->SetActive(true);
}

void HomePanel::Play() {
  if (auto* animator = GetComponent<Animator>()) animator->Play("FadeOut");
  GameManager* gm = GameManager::Instance();
  PanelManager* panels = gm ? gm->panelManager.Get() : nullptr;
  if (!panels) return;
  panels->ChangeState(Panels::HomePanel, false, kChangeDelay);
  panels->ChangeState(Panels::HUDPanel, true, kChangeDelay);
}

}  // namespace df::game
