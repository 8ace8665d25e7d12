#pragma once
// Where the program finds what it ships with, relative to itself, so that a build folder or
// an installed copy works from any working folder:
//   installed   <prefix>/bin/dudeforge, the desktop module in <prefix>/lib/dudeforge/, the
//               assets in <prefix>/share/dudeforge/ (cmake --install build --prefix P), or in
//               Debian's games layout <prefix>/games/dudeforge, <prefix>/lib/games/dudeforge/
//               and <prefix>/share/games/dudeforge/ (DF_GAMES_LAYOUT); the layout the build
//               installs is tried first, then the other;
//   built       build/dudeforge with the module beside it; the assets are the source tree's.

#include <filesystem>
#include <vector>

namespace df::app {

// The folder of the running program (symbolic links resolved); empty when it cannot be told.
[[nodiscard]] std::filesystem::path ProgramFolder();
// The built-in asset folder (what --assets replaces): the installed one next to the program
// when there is one, else `otherwise` (the source tree's, or the browser build's packed one).
[[nodiscard]] std::filesystem::path BuiltInAssetFolder(const std::filesystem::path& otherwise);
// Where the desktop module may be, in the order to try: beside the program, then the
// installed module folder.
[[nodiscard]] std::vector<std::filesystem::path> DesktopModuleFolders();

}  // namespace df::app
