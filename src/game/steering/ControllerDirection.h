#pragma once
// The axes a steering controller follows: across the path (Horizontal, local x), along it
// (Vertical, local z), or both (Both, and Line, which steers like Both).

#include "engine/scene/Registry.h"

namespace df::game {

enum class ControllerDirection : int { Horizontal = 0, Vertical = 1, Both = 2, Line = 3 };

}  // namespace df::game

namespace df {
template <>
inline const EnumNames EnumNamesOf<game::ControllerDirection> = {
    {"Horizontal", 0}, {"Vertical", 1}, {"Both", 2}, {"Line", 3}};
}  // namespace df
