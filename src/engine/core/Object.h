#pragma once
// Everything that lives in the scene (game objects and components) is an Object. Each Object
// has an id made of a slot index and a generation; a `Ref<T>` keeps the id, never the pointer,
// so a handle to a destroyed object reads as empty instead of dangling. Objects are created and
// destroyed on the main thread only.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace df {

struct ObjectId {
  std::uint32_t index = 0;       // slot in the object table; 0 is never used
  std::uint32_t generation = 0;  // bumped each time the slot is reused
  friend bool operator==(ObjectId, ObjectId) = default;
};

class Object;

namespace detail {
// One slot of the object table, read inline by Object::FromId (every handle's Get).
struct ObjectSlot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};
// The table's slots and their number, kept up to date by Object.cpp.
extern ObjectSlot* gObjectSlots;
extern std::uint32_t gObjectSlotCount;
}  // namespace detail

class Object {
 public:
  Object();
  virtual ~Object();
  // A copy is a new object with its own id (used when cloning components); assignment would
  // swap identities and is not allowed.
  Object(const Object&) : Object() {}
  Object& operator=(const Object&) = delete;

  [[nodiscard]] ObjectId objectId() const noexcept { return id_; }
  // The live object with this id, or nullptr once it has been destroyed.
  [[nodiscard]] static Object* FromId(ObjectId id) noexcept {
    if (id.index == 0 || id.index >= detail::gObjectSlotCount) return nullptr;
    const detail::ObjectSlot& slot = detail::gObjectSlots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
  }
  // Objects alive right now (for tests and leak checks).
  [[nodiscard]] static std::size_t LiveCount() noexcept;

 private:
  ObjectId id_;
};

// A weak handle to an Object of type T. Empty when unset or when the object was destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: a null handle reads naturally
  Ref(T* object) : id_(object ? static_cast<const Object*>(object)->objectId() : ObjectId{}) {}  // NOLINT
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}  // NOLINT

  [[nodiscard]] T* Get() const noexcept {
    return static_cast<T*>(Object::FromId(id_));
  }
  T* operator->() const noexcept {
    T* p = Get();
    assert(p && "dereferencing an empty or destroyed handle");
    return p;
  }
  T& operator*() const noexcept { return *operator->(); }
  explicit operator bool() const noexcept { return Get() != nullptr; }
  void Reset() noexcept { id_ = {}; }
  [[nodiscard]] ObjectId id() const noexcept { return id_; }

  friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return !a; }

 private:
  ObjectId id_;
};

}  // namespace df
