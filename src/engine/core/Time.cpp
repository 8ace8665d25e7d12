/*
 * Restores the current context's clock to its defaults under a new epoch.
 */
#include "engine/core/Time.h"

namespace df {

void Time::Reset() {
  EngineContext::TimeState& t = state();
  t = EngineContext::TimeState{};
  t.epoch = EngineContext::NewEpoch();
}

}  // namespace df
