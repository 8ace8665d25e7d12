/*
 * Hands out the build's DF_VERSION text; compiling without that macro fails.
 */
#include "engine/core/Version.h"

#ifndef DF_VERSION
#error "DF_VERSION is set by the build (the project's version)"
#endif

namespace df {

const char* GameVersion() noexcept { return DF_VERSION; }

}  // namespace df
