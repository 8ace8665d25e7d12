#include "engine/render/RenderList.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace df {
namespace {

// A World's renderers, by World. A World's entry goes when its last renderer leaves, so a
// World made later at the same address starts with an empty list. Never destroyed: a World
// that outlives the others at exit still finds it when its renderers leave.
std::unordered_map<const World*, std::vector<const MeshRenderer*>>& lists() {
  static auto* l = new std::unordered_map<const World*, std::vector<const MeshRenderer*>>();
  return *l;
}

std::pair<std::uint64_t, std::uint64_t> PlaceOf(const MeshRenderer* r) {
  return {r->gameObject().creationOrder(), r->creationOrder()};
}

bool Before(const MeshRenderer* a, const MeshRenderer* b) { return PlaceOf(a) < PlaceOf(b); }

}  // namespace

const std::vector<const MeshRenderer*>& RenderList::Of(const World& world) {
  static const std::vector<const MeshRenderer*> none;
  const auto it = lists().find(&world);
  return it == lists().end() ? none : it->second;
}

void RenderList::Add(const MeshRenderer& renderer) {
  auto& list = lists()[&renderer.gameObject().world()];
  list.insert(std::lower_bound(list.begin(), list.end(), &renderer, Before), &renderer);
}

void RenderList::Remove(const MeshRenderer& renderer) {
  const auto found = lists().find(&renderer.gameObject().world());
  if (found == lists().end()) return;
  auto& list = found->second;
  const auto it = std::lower_bound(list.begin(), list.end(), &renderer, Before);
  if (it != list.end() && *it == &renderer) list.erase(it);
  if (list.empty()) lists().erase(found);
}

}  // namespace df
