#pragma once
// Makes a level file from a seed and a difficulty: a path from a family of shapes (straight
// runs, S-curves, bends, hairpins, spirals and gentle hills), gate rows of every kind, hazards
// drawn from the set patterns the hand-made levels use (saws on a side, saw pairs and walls
// that leave lanes, jump pads with a saw wall behind them, a hang bar, magnets, heavy gravity),
// coin runs, scenery and the finish. The text is a plain level file, laid out as the designers'
// own files are, so it loads through the same loader and can be edited by hand.
//
// Difficulty (per mille, 0 to 1000) sets the level's length (within the hand-made range, about
// 150 to 240 units), the spacing between hazards, how many there are, how few lanes they leave
// open, how close magnets stand to the centre line and how many gate rows follow a row of the
// same kind (the gate straight ahead then tempts). A bonus level is coin-rich and saw-free.
//
// What every level keeps, whatever the draw: the first stretch (kStartZone units) straight,
// flat and empty; hills no steeper than 1 in 15 (under 4 degrees); a path that never comes
// back near itself; nothing placed after the finish; the finish on a straight, flat stretch
// kFinishBeforeEnd before the end of the path; at least one row of each kind; two saws on the
// centre line after the last leg row of a regular level, and magnets reaching the centre line
// after the last head and hand rows of a bonus level, so a finger held still does not win it.
//
// Determinism: the same request gives the same bytes on every platform. The generator draws
// from its own LevelRandom (never the game's draws) and works in whole tenths of a unit with
// integer arithmetic only, so no floating-point library is involved; numbers are written by
// FormatTenths. Cost: well under a millisecond; nothing is cached. Threads: any.

#include <cstdint>
#include <string>

namespace df::game {

// A small, fast generator of numbers (SplitMix64) that only the level generator uses: the same
// seed gives the same sequence on every platform.
class LevelRandom {
 public:
  explicit LevelRandom(std::uint64_t seed) noexcept : state_(seed) {}
  std::uint64_t Next() noexcept;
  // A whole number in [low, high) (low when the range is empty).
  int Range(int low, int high) noexcept;
  // True with a chance of perMille / 1000.
  bool Chance(int perMille) noexcept;

 private:
  std::uint64_t state_;
};

struct LevelRequest {
  std::uint32_t seed = 0;
  int difficulty = 0;   // per mille, clamped to [0, 1000]
  bool bonus = false;   // a bonus level: coins, jump pads, heavy gravity and magnets, no saws
  std::string name;     // the level's name; empty: "Gen_<seed>" ("Bonus_Gen_<seed>")
};

class LevelGenerator {
 public:
  static constexpr int kMaxDifficulty = 1000;
  // The first stretch of the path holds nothing the dude meets (world units).
  static constexpr int kStartZone = 12;
  // The finish stands this far before the end of the path (world units), as in the hand-made
  // levels: the runner stops 5 before the end.
  static constexpr int kFinishBeforeEnd = 6;

  // The level file's text for `request` (ends with a newline).
  [[nodiscard]] static std::string Generate(const LevelRequest& request);

  // A difficulty given as a fraction (0 to 1) in per mille, rounded; values outside are clamped.
  [[nodiscard]] static int DifficultyPerMille(double fraction) noexcept;
};

// `tenths` / 10 as the shortest decimal text: 125 -> "12.5", 120 -> "12", -5 -> "-0.5".
[[nodiscard]] std::string FormatTenths(int tenths);

}  // namespace df::game
