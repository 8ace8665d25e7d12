/*
 * Returns the folder text fixed at build time by the DF_ASSETS_DIR macro.
 */
#include "app/BuiltInAssets.h"

namespace df::app {

const char* BuiltInAssetsDir() noexcept { return DF_ASSETS_DIR; }

}  // namespace df::app
