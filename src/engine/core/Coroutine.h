#pragma once
// Timed sequences as C++20 coroutines. A sequence is a function returning `Task` that
// `co_await`s waits:
//
//   Task Blink(Ref<GameObject> light) {
//     for (;;) {
//       light->SetActive(!light->activeSelf());
//       co_await WaitSeconds(0.5f);
//     }
//   }
//   StartCoroutine(Blink(lamp));
//
// The first step runs inside StartCoroutine, up to the first wait. Waits resume between frames,
// after Update: `WaitSeconds(s)` once s seconds of game time have passed (a wait of 0 still
// resumes on a later frame), `WaitFrame()` on the next frame, `WaitUntil(pred)` on the first
// later frame where pred() holds. `co_await OtherTask()` runs a nested sequence to its end.
// A sequence belongs to the component that started it and ends silently (its frame destroyed,
// nothing more runs) when that component's object is deactivated or destroyed.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/core/Object.h"

namespace df {

class Component;
struct Sequence;

class [[nodiscard]] Task {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    void await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    Task get_return_object() noexcept { return Task{Handle::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;

    std::coroutine_handle<> continuation;  // the sequence that awaits this one, if nested
    Sequence* sequence = nullptr;          // the running sequence this frame belongs to

    // Frames come from the block pool: a sequence started again and again (a haptic pulse per
    // coin) takes nothing from the heap once one of its size has ended.
    static void* operator new(std::size_t size) {
      if (void* p = BlockPool::Allocate(size)) return p;
      throw std::bad_alloc();
    }
    static void operator delete(void* p) noexcept { BlockPool::Free(p); }
  };

  Task() = default;
  explicit Task(Handle h) noexcept : handle_(h) {}
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept;
  ~Task();

  [[nodiscard]] bool valid() const noexcept { return static_cast<bool>(handle_); }

  // Awaiting a Task runs it as a nested part of the current sequence.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  void await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

 private:
  friend class Scheduler;
  Handle handle_;
};

struct WaitSeconds {
  explicit WaitSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitUntil {
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) noexcept;
  void await_resume() const noexcept {}
};

// A handle to a started sequence; empty when it could not start. Stopping a sequence that has
// already ended does nothing.
struct Coroutine {
  std::uint64_t id = 0;
  explicit operator bool() const noexcept { return id != 0; }
};

// One running sequence. Owned by the Scheduler; its memory comes from the block pool, like
// its frames'.
struct Sequence {
  static void* operator new(std::size_t size) {
    if (void* p = BlockPool::Allocate(size)) return p;
    throw std::bad_alloc();
  }
  static void operator delete(void* p) noexcept { BlockPool::Free(p); }

  enum class Wait { None, Seconds, Frame, Until };
  Task root;
  std::coroutine_handle<> leaf;  // the innermost suspended frame, resumed next
  // The frame that just suspended handed over to `leaf` (a nested sequence starts, or one
  // ended and its caller goes on): the scheduler resumes `leaf` at once, in a loop rather than
  // by symmetric transfer, which not every platform's code generator supports.
  bool handOver = false;
  Ref<Component> owner;
  std::uint64_t id = 0;
  Wait wait = Wait::None;
  double resumeAt = 0;          // game seconds (Seconds)
  std::int64_t waitFrame = 0;   // the frame the wait began in; resumes only on a later one
  std::function<bool()> predicate;
  bool running = false;
  bool finished = false;        // ran to its end, failed, or was stopped
};

// Runs the sequences of one World. The frame loop calls ResumeDue once per frame.
class Scheduler {
 public:
  Scheduler() = default;
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  Coroutine Start(Component& owner, Task task);
  void Stop(Coroutine handle);
  void StopAll(const Component& owner);
  // Resumes every sequence whose wait is over, in the order they were started.
  void ResumeDue();
  // Ends every sequence (scene unload, shutdown).
  void Clear();
  [[nodiscard]] std::size_t RunningCount() const;

 private:
  void Resume(Sequence& s);
  void Sweep();

  std::vector<std::unique_ptr<Sequence>> sequences_;
  std::vector<std::unique_ptr<Sequence>> done_;  // Sweep's, kept for its room
  std::uint64_t nextId_ = 1;
  bool resuming_ = false;
  bool sweeping_ = false;  // Sweep is letting finished sequences go
};

}  // namespace df
