#pragma once
// A copyable function object of one signature, like std::function, that keeps no run-time type
// information of what it holds. std::function records every stored lambda's type (for its
// `target_type()`), and the registry makes hundreds of lambdas, one per field of every
// registered class: each brought a type name hundreds of characters long and a table of
// virtual functions into the program. A Callable brings two plain functions per lambda: one
// that calls it and one that copies or destroys it.
//
// It holds small trivially copyable callables (a member pointer, a function pointer) in place
// and anything else on the heap. Calling an empty one throws std::bad_function_call. Like
// std::function it is made from a null function pointer empty, and `bool` tells whether it
// holds anything. Not for hot loops' inner calls any more than std::function is: each call is
// one indirect call.

#include <cstddef>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace df {

namespace callable_detail {
template <class F>
inline constexpr bool kIsStdFunction = false;
template <class S>
inline constexpr bool kIsStdFunction<std::function<S>> = true;
}  // namespace callable_detail

template <class Signature>
class Callable;

template <class R, class... Args>
class Callable<R(Args...)> {
 public:
  Callable() noexcept = default;
  Callable(std::nullptr_t) noexcept {}  // NOLINT: empty, like std::function's

  template <class F, class D = std::decay_t<F>>
    requires(!std::is_same_v<D, Callable> && std::is_invocable_r_v<R, const D&, Args...>)
  Callable(F&& f) {  // NOLINT: converts implicitly, like std::function
    if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>) {
      if (f == nullptr) return;
    } else if constexpr (callable_detail::kIsStdFunction<D>) {
      if (!f) return;
    }
    if constexpr (kInPlace<D>) {
      ::new (static_cast<void*>(store_.bytes)) D(std::forward<F>(f));
      call_ = [](const Store& s, Args... args) -> R {
        return Invoke(*std::launder(reinterpret_cast<const D*>(s.bytes)),
                      std::forward<Args>(args)...);
      };
    } else {
      store_.heap = new D(std::forward<F>(f));
      call_ = [](const Store& s, Args... args) -> R {
        return Invoke(*static_cast<const D*>(s.heap), std::forward<Args>(args)...);
      };
      manage_ = [](Store& to, const Store* from) {
        if (from) {
          to.heap = new D(*static_cast<const D*>(from->heap));
        } else {
          delete static_cast<D*>(to.heap);
        }
      };
    }
  }

  Callable(const Callable& other) : call_(other.call_), manage_(other.manage_) {
    if (manage_) {
      manage_(store_, &other.store_);
    } else {
      store_ = other.store_;
    }
  }
  Callable(Callable&& other) noexcept
      : store_(other.store_), call_(other.call_), manage_(other.manage_) {
    other.call_ = nullptr;
    other.manage_ = nullptr;
  }
  Callable& operator=(const Callable& other) {
    if (this != &other) *this = Callable(other);
    return *this;
  }
  Callable& operator=(Callable&& other) noexcept {
    if (this != &other) {
      Reset();
      store_ = other.store_;
      call_ = std::exchange(other.call_, nullptr);
      manage_ = std::exchange(other.manage_, nullptr);
    }
    return *this;
  }
  Callable& operator=(std::nullptr_t) noexcept {
    Reset();
    return *this;
  }
  ~Callable() { Reset(); }

  explicit operator bool() const noexcept { return call_ != nullptr; }

  R operator()(Args... args) const {
    if (!call_) throw std::bad_function_call();
    return call_(store_, std::forward<Args>(args)...);
  }

 private:
  // Room for two pointers in place: a member function pointer, or a lambda capturing one.
  union Store {
    void* heap;
    alignas(void*) unsigned char bytes[2 * sizeof(void*)];
  };
  template <class D>
  static constexpr bool kInPlace = sizeof(D) <= sizeof(Store) &&
                                   alignof(D) <= alignof(Store) &&
                                   std::is_trivially_copyable_v<D>;

  template <class D>
  static R Invoke(const D& f, Args&&... args) {
    if constexpr (std::is_void_v<R>) {
      std::invoke(f, std::forward<Args>(args)...);
    } else {
      return std::invoke(f, std::forward<Args>(args)...);
    }
  }

  void Reset() noexcept {
    if (manage_) manage_(store_, nullptr);
    call_ = nullptr;
    manage_ = nullptr;
  }

  Store store_{};
  R (*call_)(const Store&, Args...) = nullptr;
  // Copies `*from` into `to`, or destroys `to` when `from` is null; null for what is held in
  // place (copied as bytes, nothing to destroy).
  void (*manage_)(Store& to, const Store* from) = nullptr;
};

}  // namespace df
