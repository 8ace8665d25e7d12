#pragma once
// The game's version, one value for everything that shows it (--version, the analytics
// client's release version); set once, by the project's version in CMakeLists.txt.

namespace df {

[[nodiscard]] const char* GameVersion() noexcept;

}  // namespace df
