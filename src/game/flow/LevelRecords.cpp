/*
 * Keeps two separate maxima per level in Prefs, clamping values both when written and when read,
 * so an out-of-range stored number still reads back within bounds.
 */
#include "game/flow/LevelRecords.h"

#include <algorithm>
#include <string>

#include "engine/store/Prefs.h"

namespace df::game {
namespace {

std::string PartsKey(int index) { return "BestParts" + std::to_string(index + 1); }
std::string CoinsKey(int index) { return "BestCoins" + std::to_string(index + 1); }

}  // namespace

void LevelRecords::Record(int index, int parts, int coins) {
  if (index < 0) return;
  parts = std::clamp(parts, 0, 4);
  coins = std::max(coins, 0);
  // The first finish must write the key even with 0 parts, because Finished tests only that the
  // key exists and 0 > 0 alone would store nothing.
  if (!Finished(index) || parts > BestParts(index)) Prefs::SetInt(PartsKey(index), parts);
  if (coins > BestCoins(index)) Prefs::SetInt(CoinsKey(index), coins);
}

bool LevelRecords::Finished(int index) { return index >= 0 && Prefs::HasKey(PartsKey(index)); }
int LevelRecords::BestParts(int index) { return Finished(index) ? std::clamp(Prefs::GetInt(PartsKey(index), 0), 0, 4) : 0; }
int LevelRecords::BestCoins(int index) { return index < 0 ? 0 : std::max(Prefs::GetInt(CoinsKey(index), 0), 0); }

}  // namespace df::game
