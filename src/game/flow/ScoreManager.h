#pragma once
// The score of the running application ("SessionScore") and the best score ("Score"), both in
// the store. The session score is cleared when the application quits.

#include "engine/core/Component.h"

namespace df::game {

class ScoreManager : public Component {
 public:
  void UpdateScore(int score);  // adds `score` to the session score
  [[nodiscard]] int GetScore() const;      // "SessionScore", default 0
  void ClearScore();                       // stores 0 as the session score
  [[nodiscard]] int GetBestScore() const;  // "Score", default 0
  // False when the best score is at least the session score; otherwise stores the session
  // score as the best and returns true.
  bool CheckBestScore();

  void OnApplicationQuit() override;

 private:
  void SaveBestScore();
};

}  // namespace df::game
