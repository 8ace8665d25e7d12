/*
 * Finds a panel's name by scanning its EnumNamesOf table for the numeric value.
 */
#include "game/flow/Panels.h"

namespace df::game {

std::string_view PanelsName(Panels panel) noexcept {
  for (const auto& [name, v] : EnumNamesOf<Panels>) {
    if (v == static_cast<int>(panel)) return name;
  }
  return {};
}

}  // namespace df::game
