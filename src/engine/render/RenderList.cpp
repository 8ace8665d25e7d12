#include "engine/render/RenderList.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace df {
namespace {

using Place = std::pair<std::uint64_t, std::uint64_t>;

Place PlaceOf(const MeshRenderer* r) {
  return {r->gameObject().creationOrder(), r->creationOrder()};
}

// One World's renderers in its order, with each one's place in that order beside it. A renderer
// that leaves is only crossed out (its place stays, so the search still works): a World taken
// down removes its renderers one by one, and closing each gap at once would cost the whole
// list each time. The gaps close when the list is next read or joined.
struct List {
  std::vector<const MeshRenderer*> renderers;
  std::vector<Place> places;
  std::size_t live = 0;

  void Close() {
    if (live == renderers.size()) return;
    std::size_t to = 0;
    for (std::size_t i = 0; i < renderers.size(); ++i) {
      if (!renderers[i]) continue;
      renderers[to] = renderers[i];
      places[to] = places[i];
      ++to;
    }
    renderers.resize(to);
    places.resize(to);
  }
};

// A World's renderers, by World. A World's entry goes when its last renderer leaves, so a
// World made later at the same address starts with an empty list. Never destroyed: a World
// that outlives the others at exit still finds it when its renderers leave.
std::unordered_map<const World*, List>& lists() {
  static auto* l = new std::unordered_map<const World*, List>();
  return *l;
}

}  // namespace

const std::vector<const MeshRenderer*>& RenderList::Of(const World& world) {
  static const std::vector<const MeshRenderer*> none;
  const auto it = lists().find(&world);
  if (it == lists().end()) return none;
  it->second.Close();
  return it->second.renderers;
}

void RenderList::Add(const MeshRenderer& renderer) {
  List& list = lists()[&renderer.gameObject().world()];
  list.Close();
  const Place place = PlaceOf(&renderer);
  const auto at = std::lower_bound(list.places.begin(), list.places.end(), place);
  const auto index = at - list.places.begin();
  list.places.insert(at, place);
  list.renderers.insert(list.renderers.begin() + index, &renderer);
  ++list.live;
}

void RenderList::Remove(const MeshRenderer& renderer) {
  const auto found = lists().find(&renderer.gameObject().world());
  if (found == lists().end()) return;
  List& list = found->second;
  const Place place = PlaceOf(&renderer);
  const auto at = std::lower_bound(list.places.begin(), list.places.end(), place);
  const auto index = static_cast<std::size_t>(at - list.places.begin());
  if (at == list.places.end() || *at != place || list.renderers[index] != &renderer) return;
  list.renderers[index] = nullptr;
  if (--list.live == 0) lists().erase(found);
}

}  // namespace df
