#pragma once
// A static event: handlers without arguments, raised synchronously in the order they were
// added. The list lives as long as the program (across scene loads), so subscribers remove
// themselves when disabled or destroyed. A handler bound to a component is held through a
// weak handle: one whose component is gone is skipped and dropped, never called.
// Raising an event with no subscribers does nothing.
//
//   static inline Event<> LevelStart;
//   LevelStart.Add<&CoinText::Refresh>(this);   // in OnEnable
//   LevelStart.Remove<&CoinText::Refresh>(this); // in OnDisable
//   LevelStart.Raise();

#include <algorithm>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

namespace df {

template <class... Args>
class Event {
 public:
  // Adds a member operation of an Object (component). Adding the same pair twice calls it twice.
  template <auto Method, class T>
    requires std::is_base_of_v<Object, T>
  void Add(T* target) {
    handlers_.push_back({Key{target ? target->objectId() : ObjectId{}, MethodTag<Method>()},
                         [ref = Ref<T>(target)](Args... args) {
                           if (T* t = ref.Get()) (t->*Method)(args...);
                         },
                         [ref = Ref<T>(target)] { return static_cast<bool>(ref); }});
  }
  // Removes one earlier Add of the same pair (the latest).
  template <auto Method, class T>
    requires std::is_base_of_v<Object, T>
  void Remove(T* target) {
    RemoveKey(Key{target ? target->objectId() : ObjectId{}, MethodTag<Method>()});
  }

  // A free function or lambda, removed by the token returned.
  std::uint64_t Add(std::function<void(Args...)> fn) {
    const std::uint64_t token = nextToken_++;
    handlers_.push_back({Key{ObjectId{}, reinterpret_cast<const void*>(token)}, std::move(fn),
                         [] { return true; }});
    return token;
  }
  void Remove(std::uint64_t token) {
    RemoveKey(Key{ObjectId{}, reinterpret_cast<const void*>(token)});
  }

  void Raise(Args... args) {
    // A handler may add or remove handlers: raise over a copy. The outermost raise copies into
    // room kept from the last one (a raise within a handler takes a copy of its own).
    std::vector<Handler> nested;
    std::vector<Handler>& copy = raising_ ? nested : spare_;
    const bool outermost = !raising_;
    raising_ = true;
    struct Done {
      bool& raising;
      std::vector<Handler>& copy;
      bool outermost;
      ~Done() {
        if (!outermost) return;
        copy.clear();
        raising = false;
      }
    } done{raising_, copy, outermost};
    copy.assign(handlers_.begin(), handlers_.end());
    for (const Handler& h : copy) {
      if (h.alive()) h.fn(args...);
    }
    std::erase_if(handlers_, [](const Handler& h) { return !h.alive(); });
  }

  [[nodiscard]] std::size_t size() const { return handlers_.size(); }
  void Clear() { handlers_.clear(); }

 private:
  struct Key {
    ObjectId target;
    const void* method;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct Handler {
    Key key;
    std::function<void(Args...)> fn;
    std::function<bool()> alive;
  };
  template <auto Method>
  static const void* MethodTag() {
    static const char tag = 0;
    return &tag;
  }
  void RemoveKey(const Key& key) {
    for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
      if (it->key == key) {
        handlers_.erase(std::next(it).base());
        return;
      }
    }
  }

  std::vector<Handler> handlers_;
  std::vector<Handler> spare_;  // the outermost raise's copy, kept for its room
  bool raising_ = false;
  std::uint64_t nextToken_ = 1;
};

}  // namespace df
