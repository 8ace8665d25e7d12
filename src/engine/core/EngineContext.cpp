#include "engine/core/EngineContext.h"

#include <algorithm>
#include <utility>

#include "engine/core/Random.h"

namespace df {
namespace {
// The source of Time::resetCount(): each new context takes the next number, so that a frame
// count and this number name one frame in the whole process.
std::atomic<unsigned> gEpochs{0};

// Every context alive, for Forget. Main thread only; never destroyed, like the default context.
std::vector<EngineContext*>& Alive() {
  static std::vector<EngineContext*>* const alive = new std::vector<EngineContext*>();
  return *alive;
}
}  // namespace

EngineContext* EngineContext::current_ = nullptr;

EngineContext::EngineContext() {
  Alive().push_back(this);
  time.epoch = gEpochs.fetch_add(1, std::memory_order_relaxed);
  Random::SeedState(random, 0);
}

EngineContext::~EngineContext() {
  if (current_ == this) current_ = nullptr;
  auto& alive = Alive();
  alive.erase(std::find(alive.begin(), alive.end(), this));
  if (trace.file && trace.owned) std::fclose(trace.file);
}

void EngineContext::AdoptPlatformState(EngineContext& before) {
  {
    std::scoped_lock lock(trace.mutex, before.trace.mutex);
    if (trace.file && trace.owned) std::fclose(trace.file);
    trace.file = std::exchange(before.trace.file, nullptr);
    trace.owned = std::exchange(before.trace.owned, false);
  }
  input = std::exchange(before.input, InputState{});
  application.quitRequested.store(before.application.quitRequested.load());
  application.headless = before.application.headless;
  application.focused = before.application.focused;
  application.focusLosses = before.application.focusLosses;
  notices = std::exchange(before.notices, {});
  haptics = before.haptics;
}

EngineContext* EngineContext::MakeCurrent(EngineContext* context) noexcept {
  EngineContext* before = current_;
  current_ = context;
  return before;
}

void EngineContext::Forget(const void* object) noexcept {
  for (EngineContext* c : Alive()) {
    if (c->world == object) c->world = nullptr;
    if (c->engine == object) c->engine = nullptr;
    if (c->physics == object) c->physics = nullptr;
  }
}

EngineContext& EngineContext::Default() noexcept {
  // Never destroyed: whatever runs while the process exits still finds it.
  static EngineContext* const context = new EngineContext();
  return *context;
}

}  // namespace df
