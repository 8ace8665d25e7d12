#include "engine/core/Coroutine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace df {

void Task::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  if (!p.sequence) return;
  // A nested task that ends passes control back to its caller. If the sequence was stopped or an
  // exception marked it finished, no hand-over happens, so the caller never continues.
  if (p.continuation && !p.sequence->finished) {
    p.sequence->leaf = p.continuation;
    p.sequence->handOver = true;
  } else if (!p.continuation) {
    p.sequence->finished = true;
  }
}

void Task::promise_type::unhandled_exception() noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("a timed sequence failed: ") + e.what());
  } catch (...) {
    Log::Error("a timed sequence failed");
  }
  if (sequence) sequence->finished = true;
}

Task& Task::operator=(Task&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Task::~Task() {
  if (handle_) handle_.destroy();
}

// The child inherits the parent's sequence here, before its first step, because its own waits
// write to that pointer.
void Task::await_suspend(Handle parent) noexcept {
  promise_type& child = handle_.promise();
  child.continuation = parent;
  child.sequence = parent.promise().sequence;
  child.sequence->leaf = handle_;
  child.sequence->handOver = true;
}

void WaitSeconds::await_suspend(Task::Handle h) const noexcept {
  Sequence* s = h.promise().sequence;
  s->leaf = h;
  s->wait = Sequence::Wait::Seconds;
  // With a frame time of 2.0 and a wait of 0.5, resumeAt is 2.5, and the first later frame whose
  // time is at least 2.5 resumes it.
  s->resumeAt = Time::frameTime() + seconds;
  s->waitFrame = Time::frameCount();
}

void WaitFrame::await_suspend(Task::Handle h) const noexcept {
  Sequence* s = h.promise().sequence;
  s->leaf = h;
  s->wait = Sequence::Wait::Frame;
  s->waitFrame = Time::frameCount();
}

void WaitUntil::await_suspend(Task::Handle h) noexcept {
  Sequence* s = h.promise().sequence;
  s->leaf = h;
  s->wait = Sequence::Wait::Until;
  s->waitFrame = Time::frameCount();
  s->predicate = std::move(predicate);
}

Scheduler::~Scheduler() { Clear(); }

Coroutine Scheduler::Start(Component& owner, Task task) {
  if (!task.valid()) return {};
  auto seq = std::make_unique<Sequence>();
  Sequence& s = *seq;
  s.id = nextId_++;
  s.owner = &owner;
  s.root = std::move(task);
  // The promise learns its sequence only after the task has moved into s.root. This is early
  // enough because a Task suspends before running any of its body.
  s.root.handle_.promise().sequence = &s;
  s.leaf = s.root.handle_;
  sequences_.push_back(std::move(seq));
  const std::uint64_t id = s.id;
  // The first step runs now, inside the caller's frame. `s` stays valid: sequences are only
  // erased by Sweep, which never runs while one is being resumed.
  Resume(s);
  if (!resuming_) Sweep();
  return Coroutine{id};
}

void Scheduler::Resume(Sequence& s) {
  s.wait = Sequence::Wait::None;
  s.predicate = nullptr;
  // A sequence may start another from its body, which re-enters Resume. Only the outermost call
  // clears resuming_, so no Sweep destroys a frame that is still on the call stack.
  const bool outer = !resuming_;
  resuming_ = true;
  s.running = true;
  do {
    s.handOver = false;
    s.leaf.resume();
  } while (s.handOver);
  s.running = false;
  if (outer) resuming_ = false;
  if (s.root.handle_.done()) s.finished = true;
}

void Scheduler::Stop(Coroutine handle) {
  for (auto& s : sequences_) {
    if (s->id == handle.id) s->finished = true;
  }
}

void Scheduler::StopAll(const Component& owner) {
  for (auto& s : sequences_) {
    if (s->owner.Get() == &owner) s->finished = true;
  }
}

void Scheduler::ResumeDue() {
  const double now = Time::frameTime();
  const std::int64_t frame = Time::frameCount();
  // Sequences started while resuming are appended and wait for a later frame.
  const std::size_t count = sequences_.size();
  resuming_ = true;
  for (std::size_t i = 0; i < count; ++i) {
    // The reference survives growth of the vector during the loop, since the vector holds pointers
    // and the Sequence itself does not move.
    Sequence& s = *sequences_[i];
    // A wait begun in frame 10 is skipped while the frame count is still 10, so even a zero wait
    // needs frame 11.
    if (s.finished || frame <= s.waitFrame) continue;
    if (!s.owner) {  // the owner went without telling us
      s.finished = true;
      continue;
    }
    bool due = false;
    switch (s.wait) {
      case Sequence::Wait::Seconds: due = now >= s.resumeAt; break;
      case Sequence::Wait::Frame: due = true; break;
      case Sequence::Wait::Until:
        try {
          due = s.predicate && s.predicate();
        } catch (const std::exception& e) {
          // A failing condition ends its own sequence, as a failure inside the body does.
          Log::Error(std::string("a timed sequence's wait condition failed: ") + e.what());
          s.finished = true;
        }
        break;
      case Sequence::Wait::None: due = false; break;
    }
    if (due && !s.finished) Resume(s);
  }
  resuming_ = false;
  Sweep();
}

void Scheduler::Sweep() {
  if (std::none_of(sequences_.begin(), sequences_.end(), [](const auto& s) { return s->finished; })) {
    return;
  }
  // Destroying a frame runs its locals' destructors, which may stop other sequences: take the
  // finished ones out first (both kinds keeping their order), then let them go. The outermost
  // sweep collects them in room kept from the last one; a sweep within it, a list of its own.
  std::vector<std::unique_ptr<Sequence>> nested;
  std::vector<std::unique_ptr<Sequence>>& done = sweeping_ ? nested : done_;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < sequences_.size(); ++i) {
    if (sequences_[i]->finished) {
      done.push_back(std::move(sequences_[i]));
    } else {
      if (kept != i) sequences_[kept] = std::move(sequences_[i]);
      ++kept;
    }
  }
  sequences_.resize(kept);
  const bool outer = !sweeping_;
  sweeping_ = true;
  done.clear();
  if (outer) sweeping_ = false;
}

void Scheduler::Clear() {
  for (auto& s : sequences_) s->finished = true;
  // While a sequence is being resumed the frames are only marked; the Sweep that follows the
  // resume removes them.
  if (!resuming_) Sweep();
}

std::size_t Scheduler::RunningCount() const {
  return static_cast<std::size_t>(std::count_if(sequences_.begin(), sequences_.end(),
                                                [](const auto& s) { return !s->finished; }));
}

}  // namespace df
