#pragma once
// The coin ledger: the balance in the store ("Coin") and the coins added during this scene
// load. UpdateCoinText is raised after every change of the balance; its subscriber list
// outlives scene loads, so subscribers remove themselves when disabled or destroyed.

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace df::game {

class CoinManager : public Component {
 public:
  static inline Event<> UpdateCoinText;

  int levelCoin = 0;   // coins added through UpdateCoin since this scene load
  int multiplier = 1;  // factor on the level's coins

  // The stored balance, default 0.
  [[nodiscard]] int GetTotalCoin() const;
  // Adds `coin` to the level's coins and to the balance, then raises UpdateCoinText (every
  // subscriber runs before this returns). Each call writes a `coin` {balance} trace event.
  void UpdateCoin(int coin);
  [[nodiscard]] int LevelCoin() const noexcept { return levelCoin * multiplier; }
  [[nodiscard]] int Multiplier() const noexcept { return multiplier; }
  void Multiplier(int value) noexcept { multiplier = value; }

  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }
};

}  // namespace df::game
