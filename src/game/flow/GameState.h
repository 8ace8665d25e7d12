#pragma once
// The state of one level attempt, kept by the GameManager. Replay is a request that reloads the
// scene and is never stored; Pause is defined but never entered.

#include <cstdint>
#include <string_view>

#include "engine/scene/Registry.h"

namespace df::game {

enum class GameState : std::int32_t {
  Start = 0,
  Play = 1,
  GameOver = 2,
  Completed = 3,
  Replay = 4,
  Pause = 5,
};

// The state's name as scene files and the trace write it ("Play"); "" for a value outside the
// enumeration.
[[nodiscard]] std::string_view GameStateName(GameState state) noexcept;

}  // namespace df::game

template <>
inline const df::EnumNames df::EnumNamesOf<df::game::GameState> = {
    {"Start", 0}, {"Play", 1}, {"GameOver", 2}, {"Completed", 3}, {"Replay", 4}, {"Pause", 5}};
