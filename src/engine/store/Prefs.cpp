#include "engine/store/Prefs.h"

#include <memory>

#include "engine/core/EngineContext.h"

namespace df {
void Prefs::Use(Store* store) noexcept { EngineContext::Current().prefs.installed = store; }

Store& Prefs::Current() {
  EngineContext::PrefsState& s = EngineContext::Current().prefs;
  if (s.installed) return *s.installed;
  // Made on first use, so a program that installs its own store never builds this one.
  if (!s.fallback) s.fallback = Store::Open({});
  return *s.fallback;
}

}  // namespace df
