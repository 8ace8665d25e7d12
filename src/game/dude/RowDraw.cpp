/*
 * Picks a code a gate row has not used yet by drawing until a free one comes up, and translates
 * letters and types to codes.
 */
#include "game/dude/RowDraw.h"

#include <algorithm>

#include "engine/core/Random.h"

namespace df::game {

int DrawFreeCode(const std::vector<int>& used) {
  const auto isUsed = [&](int code) { return std::find(used.begin(), used.end(), code) != used.end(); };
  // Without this exit the redraw loop would never end once all three codes are used; with 0 and 2
  // used, it repeats until 1 comes up.
  if (isUsed(0) && isUsed(1) && isUsed(2)) return -1;
  int code = Random::Range(0, 3);
  while (isUsed(code)) code = Random::Range(0, 3);
  return code;
}

int LetterCode(std::string_view letter) {
  if (letter == "A") return 0;
  if (letter == "B") return 1;
  if (letter == "C") return 2;
  return -1;
}

std::string_view LetterOf(int code) {
  switch (code) {
    case 0: return "A";
    case 1: return "B";
    case 2: return "C";
    default: return "";
  }
}

int TypeCode(std::string_view type) {
  if (type == "fat") return 0;
  if (type == "thin") return 1;
  if (type == "muscle") return 2;
  return -1;
}

}  // namespace df::game
