/*
 * Gives each new object a slot and generation in one table and releases the slot on destruction,
 * most recently freed first to be reused. The slot array is also published through two globals
 * that handle lookups read directly.
 */
#include "engine/core/Object.h"

#include <vector>

namespace df {

namespace detail {
ObjectSlot* gObjectSlots = nullptr;
std::uint32_t gObjectSlotCount = 0;
}  // namespace detail

namespace {

using Slot = detail::ObjectSlot;

// Slot 0 stays empty so that a zero id is never valid.
struct Table {
  std::vector<Slot> slots{1};
  std::vector<std::uint32_t> free;
  std::size_t live = 0;
};

Table& table() {
  static Table t;
  return t;
}

}  // namespace

Object::Object() {
  Table& t = table();
  std::uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(t.slots.size());
    t.slots.emplace_back();
    // Growing the vector may move its storage, so the published pointer and count must be
    // refreshed here.
    detail::gObjectSlots = t.slots.data();
    detail::gObjectSlotCount = static_cast<std::uint32_t>(t.slots.size());
  }
  t.slots[index].object = this;
  id_ = {index, t.slots[index].generation};
  ++t.live;
}

Object::~Object() {
  Table& t = table();
  Slot& slot = t.slots[id_.index];
  slot.object = nullptr;
  // Makes old ids stale: after {5, 1} dies, the slot's next object is {5, 2}.
  ++slot.generation;
  t.free.push_back(id_.index);
  --t.live;
}

std::size_t Object::LiveCount() noexcept { return table().live; }

}  // namespace df
