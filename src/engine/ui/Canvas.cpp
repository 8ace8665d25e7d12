#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiPointer.h"

namespace df {
namespace {

// Every enabled canvas in an active object, of any World. Canvases add themselves in OnEnable
// and leave in OnDisable (which also runs before destruction) and in their destructor, so the
// list never holds a dead canvas; walking it avoids a search of the whole scene each frame.
std::vector<Canvas*>& Enabled() {
  static std::vector<Canvas*> list;
  return list;
}
std::uint64_t nextEnableOrder = 1;

void Forget(Canvas* canvas) {
  auto& list = Enabled();
  list.erase(std::remove(list.begin(), list.end(), canvas), list.end());
}

}  // namespace

Canvas::Canvas(const Canvas& other)
    : Component(other), referenceResolution(other.referenceResolution), sortOrder(other.sortOrder) {}

Canvas::~Canvas() { Forget(this); }

float Canvas::ScaleFor(float width, float height) const noexcept {
  if (!(width > 0 && height > 0 && referenceResolution.x > 0 && referenceResolution.y > 0)) {
    return 1.0f;
  }
  return std::min(width / referenceResolution.x, height / referenceResolution.y);
}

std::vector<Canvas*> Canvas::Sorted(const World& world) {
  std::vector<Canvas*> out;
  Sorted(world, out);
  return out;
}

void Canvas::Sorted(const World& world, std::vector<Canvas*>& out) {
  out.clear();
  for (Canvas* c : Enabled()) {
    if (&c->gameObject().world() == &world && c->isActiveAndEnabled()) out.push_back(c);
  }
  std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
    return a->enableOrder_ < b->enableOrder_;
  });
}

void Canvas::OnEnable() {
  Forget(this);
  // A canvas enabled during a frame whose pointer was already routed (a click that shows a
  // panel) must not route it again: take the frame mark of its world's other canvases.
  for (Canvas* c : Enabled()) {
    if (&c->gameObject().world() == &gameObject().world()) {
      routedFrame_ = std::max(routedFrame_, c->routedFrame_);
    }
  }
  enableOrder_ = nextEnableOrder++;
  Enabled().push_back(this);
}

void Canvas::OnDisable() { Forget(this); }

void Canvas::Update() {
  const std::int64_t frame = Time::frameCount();
  if (routedFrame_ == frame) return;
  World& world = gameObject().world();
  for (Canvas* c : Enabled()) {
    if (&c->gameObject().world() == &world) c->routedFrame_ = frame;
  }
  UiLayout::Update(world);
  UiPointer::Route(world, false);
}

}  // namespace df
