/*
 * Adds coins to the scene's count and the stored balance.
 */
#include "game/flow/CoinManager.h"

#include "engine/core/Trace.h"
#include "engine/store/Prefs.h"

namespace df::game {

namespace {
constexpr const char* kCoinKey = "Coin";
}

int CoinManager::GetTotalCoin() const { return Prefs::GetInt(kCoinKey, 0); }

void CoinManager::UpdateCoin(int coin) {
  levelCoin += coin;
  const int balance = GetTotalCoin() + coin;
  // Stored before the event is raised, so a subscriber calling GetTotalCoin reads the new balance.
  Prefs::SetInt(kCoinKey, balance);
  if (Trace::IsOpen()) Trace::Emit("coin", {{"balance", balance}});
  UpdateCoinText.Raise();
}

}  // namespace df::game
