#pragma once
// The five screen panels the PanelManager switches, each one scene object.

#include <cstdint>
#include <string_view>

#include "engine/scene/Registry.h"

namespace df::game {

enum class Panels : std::int32_t {
  HomePanel = 0,
  HUDPanel = 1,
  LevelCompletePanel = 2,
  GameOverPanel = 3,
  ChestPanel = 4,
};

// The panel's name as the trace writes it ("HUDPanel"); "" for a value outside the enumeration.
[[nodiscard]] std::string_view PanelsName(Panels panel) noexcept;

}  // namespace df::game

template <>
inline const df::EnumNames df::EnumNamesOf<df::game::Panels> = {{"HomePanel", 0},
                                                                {"HUDPanel", 1},
                                                                {"LevelCompletePanel", 2},
                                                                {"GameOverPanel", 3},
                                                                {"ChestPanel", 4}};
