#pragma once
// Finds and loads the desktop backend module, kDesktopModuleFile beside the program or in the
// installed module folder (InstallLayout.h), so a build folder or an installed copy works
// wherever it is run from. Loading happens once
// per process; the module is never unloaded, so the objects it makes stay valid.

#include <string>

#include "app/Backend.h"

namespace df::app {

inline constexpr const char* kDesktopModuleFile = "dudeforge-gl.so";

class BackendModule {
 public:
  // The backend; null, with `error` naming the module file and why it failed (missing, a
  // library it needs is missing, no entry point), when it cannot be loaded. A failure is
  // remembered: later calls give the same answer without trying again.
  [[nodiscard]] static Backend* Load(std::string& error);
};

}  // namespace df::app
