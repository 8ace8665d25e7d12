/*
 * Provides the single fallback material, built on first use.
 */
#include "engine/render/Material.h"

namespace df {

const Material& Material::Default() {
  static const Material white;
  return white;
}

}  // namespace df
