/*
 * Finds a state's name by searching the registered name table for its number.
 */
#include "game/flow/GameState.h"

namespace df::game {

std::string_view GameStateName(GameState state) noexcept {
  for (const auto& [name, v] : EnumNamesOf<GameState>) {
    if (v == static_cast<int>(state)) return name;
  }
  return {};
}

}  // namespace df::game
