/*
 * Keeps both scores in Prefs with no copy in the object, so every call works on the stored values.
 * UpdateScore accumulates the session total, and CheckBestScore promotes it when it beats the
 * best.
 */
#include "game/flow/ScoreManager.h"

#include "engine/store/Prefs.h"

namespace df::game {

namespace {
constexpr const char* kSessionScoreKey = "SessionScore";
constexpr const char* kBestScoreKey = "Score";
}  // namespace

void ScoreManager::UpdateScore(int score) { Prefs::SetInt(kSessionScoreKey, GetScore() + score); }

int ScoreManager::GetScore() const { return Prefs::GetInt(kSessionScoreKey, 0); }

void ScoreManager::ClearScore() { Prefs::SetInt(kSessionScoreKey, 0); }

int ScoreManager::GetBestScore() const { return Prefs::GetInt(kBestScoreKey, 0); }

bool ScoreManager::CheckBestScore() {
  // A tie is no new best: 50 against 50 returns false, 51 is stored.
  if (GetBestScore() >= GetScore()) return false;
  SaveBestScore();
  return true;
}

void ScoreManager::SaveBestScore() { Prefs::SetInt(kBestScoreKey, GetScore()); }

void ScoreManager::OnApplicationQuit() { ClearScore(); }

}  // namespace df::game
