#pragma once
// Draws shared by the gate rows: a code (0, 1 or 2) that a row has not used yet, and the
// letter and type codes' names.

#include <string_view>
#include <vector>

namespace df::game {

// A whole number from 0 to 2, drawn again until it is not in `used`: uniform among the free
// codes. -1 when all three are used (a row with more than three slots).
[[nodiscard]] int DrawFreeCode(const std::vector<int>& used);

// "A", "B", "C" for 0, 1, 2; -1 for anything else.
[[nodiscard]] int LetterCode(std::string_view letter);
[[nodiscard]] std::string_view LetterOf(int code);
// Types of the hand and leg rows: 0 fat, 1 thin, 2 muscle.
[[nodiscard]] int TypeCode(std::string_view type);

}  // namespace df::game
