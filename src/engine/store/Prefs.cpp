#include "engine/store/Prefs.h"

#include <memory>

namespace df {
namespace {
Store* gInstalled = nullptr;
}  // namespace

void Prefs::Use(Store* store) noexcept { gInstalled = store; }

Store& Prefs::Current() {
  if (gInstalled) return *gInstalled;
  // Made on first use, so a program that installs its own store never builds this one.
  static const std::unique_ptr<Store> fallback = Store::Open({});
  return *fallback;
}

}  // namespace df
