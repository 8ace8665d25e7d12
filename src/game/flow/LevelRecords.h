#pragma once
// The best result of each regular level, kept in the store for the levels panel: the most
// body parts matched at its finish (0..4) under "BestParts<n>" and the most coins collected
// in one attempt under "BestCoins<n>", where n is the level's number in the regular list
// (from 1). Each improves on its own; a level never finished has no "BestParts<n>".
//
// Threads: main thread; reads come from the store's memory.

namespace df::game {

class LevelRecords {
 public:
  // A finish of regular level `index` (from 0) with `parts` matched and `coins` collected:
  // stores whichever beats the stored best. A negative index records nothing.
  static void Record(int index, int parts, int coins);
  [[nodiscard]] static bool Finished(int index);
  [[nodiscard]] static int BestParts(int index);  // 0 when never finished
  [[nodiscard]] static int BestCoins(int index);
};

}  // namespace df::game
