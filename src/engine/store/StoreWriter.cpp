/*
 * Carries queued store operations into SQLite, on a background thread if there is one and
 * otherwise inside the caller's Submit or Flush. Operations collect in pending_, move to inFlight_
 * for one attempt, and after a failure merge into held_, which the next transaction replays before
 * newer ones. mutex_ guards the hand-over and the status but is released during the SQL, so with a
 * thread Submit does not wait for the disk. Outcomes are queued as reports until LogReports is
 * called.
 */
#include "engine/store/StoreInternal.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "engine/core/Log.h"
#include "engine/core/Notices.h"
#include "engine/core/Platform.h"

namespace df {
namespace fs = std::filesystem;
using namespace store_detail;

Store::Writer::Writer(fs::path file, Connection connection, const StoreOptions& options,
                      const char* failureNotice)
    : file_(std::move(file)),
      connection_(std::move(connection)),
      retryInterval_(std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(options.retrySeconds))),
      failing_(failureNotice != nullptr),
      failingFlag_(failing_) {
  // A writer created with a failure notice starts out failing, so its first retry is a full
  // interval away.
  if (failing_) nextAttempt_ = Clock::now() + retryInterval_;
  if (options.backgroundWriter && kHasThreads) thread_ = std::thread([this] { Run(); });
}

Store::Writer::~Writer() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

bool Store::Writer::Submit(OpList& frame) {
  // Without a thread an empty frame still goes on to the Due check, since nothing else wakes up
  // for a retry.
  const bool threaded = thread_.joinable();
  // The thread wakes itself for retries: a frame without writes has nothing to hand over.
  if (frame.empty() && threaded) return failingFlag_.load(std::memory_order_relaxed);
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    if (!frame.empty()) {
      if (pending_.empty()) {
        std::swap(pending_, frame);  // `frame` gets back a spent list, with its buffers
      } else {
        pending_.Append(frame);
      }
      frame.Clear();
    }
    if (Due(Clock::now())) {
      if (threaded) {
        wake = true;
      } else {
        AttemptLocked();
      }
    }
  }
  if (wake) wake_.notify_one();
  return failingFlag_.load(std::memory_order_relaxed);
}

bool Store::Writer::Flush() {
  std::unique_lock lock(mutex_);
  if (!thread_.joinable()) {
    if (HasWork()) AttemptLocked();
  } else {
    // Flushes are numbered so that an attempt already running cannot satisfy a later request: if
    // it began at 4 and this call asks for 5, it finishes with flushesDone_ at 4 and the wait goes
    // on. A failed attempt also ends the wait; the result tells the two apart.
    const std::uint64_t wanted = ++flushesAsked_;
    wake_.notify_one();
    idle_.wait(lock, [&] { return flushesDone_ >= wanted; });
  }
  return failing_;
}

void Store::Writer::LogReports() {
  if (!hasReports_.load(std::memory_order_acquire)) return;
  std::vector<Report> reports;
  {
    std::lock_guard lock(mutex_);
    // Taken under the mutex together with clearing the flag, so a report added meanwhile is not
    // lost; logging then runs without holding up the writer.
    reports.swap(reports_);
    hasReports_.store(false, std::memory_order_relaxed);
  }
  for (auto& report : reports) {
    report.level == LogLevel::Error ? Log::Error(report.message) : Log::Info(report.message);
    if (report.notice) Notices::Post(report.notice);
  }
}

// Folds a failed list into one final state per key, so repeated failures don't grow a history. Set
// a=1, EraseAll, Set b=2 leaves eraseAll true and only b in writes. An erase is kept as nullopt
// because the row may still be in the file.
void Store::Writer::Held::Absorb(const OpList& list) {
  for (std::size_t i = 0; i < list.count; ++i) {
    const OpList::Op& op = list.ops[i];
    switch (op.kind) {
      case OpList::Kind::Set: writes[op.key] = op.value; break;
      case OpList::Kind::Erase: writes[op.key] = std::nullopt; break;
      case OpList::Kind::EraseAll:
        eraseAll = true;
        writes.clear();
        break;
    }
  }
}

void Store::Writer::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stop_) break;  // the destructor has flushed: whatever is left was attempted
    if (Due(Clock::now())) {
      AttemptLocked();  // unlocks `lock`'s mutex while it writes, and locks it again
      continue;
    }
    if (failing_ && HasWork()) {
      wake_.wait_until(lock, nextAttempt_);
    } else {
      wake_.wait(lock);
    }
  }
}

// Call with mutex_ held; it is held again on return, but other threads may have changed the shared
// state in between.
void Store::Writer::AttemptLocked() {
  std::swap(inFlight_, pending_);
  // Read under the same lock as the swap, so this number covers just the flushes whose operations
  // are in this attempt or an earlier one.
  const std::uint64_t flushes = flushesAsked_;
  mutex_.unlock();

  std::string error;
  const char* notice = nullptr;
  const bool ok = Attempt(error, notice);
  if (ok) {
    held_ = Held{};
  } else {
    held_.Absorb(inFlight_);
  }
  inFlight_.Clear();

  mutex_.lock();
  // Only a change of state is reported, so a long outage gives one error rather than one per
  // retry.
  if (!ok && !failing_) {
    AddReport({LogLevel::Error,
               "cannot write store file " + Quoted(file_) + " (" + error + "): " + notice +
                   "; the game goes on with the values in memory and tries again",
               notice});
  } else if (ok && failing_) {
    AddReport({LogLevel::Info, "store file " + Quoted(file_) + " is written again", nullptr});
  }
  failing_ = !ok;
  failingFlag_.store(failing_, std::memory_order_relaxed);
  // held_ changes while the mutex is released, so its emptiness is published here under the lock.
  hasHeld_ = !held_.empty();
  nextAttempt_ = Clock::now() + retryInterval_;
  flushesDone_ = flushes;
  idle_.notify_all();
}

bool Store::Writer::Attempt(std::string& error, const char*& notice) {
  if (!connection_.db) {
    OpenResult reopened = OpenFile(file_, Access::ReadWrite);
    if (reopened.failure != OpenFailure::None) {
      error = reopened.reason;
      notice = NoticeFor(reopened.rc, reopened.systemErrno);
      return false;
    }
    connection_ = std::move(reopened.connection);
  }
  sqlite3* db = connection_.db.get();
  int rc = Commit(db);
  // A lock conflict is left to the next timed retry, as a checkpoint would not free another
  // connection's lock.
  if (rc != SQLITE_OK && !IsLockConflict(rc)) {
    // A full disk may be full of our own WAL: fold it into the database, cut it to nothing
    // and try once more.
    Exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    rc = Commit(db);
  }
  if (rc == SQLITE_OK) return true;
  error = sqlite3_errmsg(db);
  notice = NoticeFor(rc, sqlite3_system_errno(db));
  return false;
}

int Store::Writer::Commit(sqlite3* db) {
  // Takes the write lock at once, so a conflict shows up before any row is touched. The stamp
  // follows in every transaction, so that each commit in the log carries the store's id.
  int rc = Exec(db, "BEGIN IMMEDIATE");
  if (rc == SQLITE_OK) rc = Step(connection_.stampId.get(), {}, {});
  if (rc == SQLITE_OK && held_.eraseAll) rc = Step(connection_.deleteAll.get(), {}, {});
  for (auto it = held_.writes.begin(); rc == SQLITE_OK && it != held_.writes.end(); ++it) {
    rc = it->second ? Step(connection_.upsert.get(), it->first, *it->second)
                    : Step(connection_.deleteOne.get(), it->first, {});
  }
  for (std::size_t i = 0; rc == SQLITE_OK && i < inFlight_.count; ++i) {
    const OpList::Op& op = inFlight_.ops[i];
    switch (op.kind) {
      case OpList::Kind::Set: rc = Step(connection_.upsert.get(), op.key, op.value); break;
      case OpList::Kind::Erase: rc = Step(connection_.deleteOne.get(), op.key, {}); break;
      case OpList::Kind::EraseAll: rc = Step(connection_.deleteAll.get(), {}, {}); break;
    }
  }
  if (rc == SQLITE_OK) rc = Exec(db, "COMMIT");
  // SQLite rolls back by itself on some errors, and a failed BEGIN opens nothing; autocommit is
  // off only while a transaction is still open. rc keeps the first error.
  if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
  return rc;
}

int Store::Writer::Step(sqlite3_stmt* stmt, std::string_view key, std::int32_t value) {
  const int parameters = sqlite3_bind_parameter_count(stmt);
  if (parameters >= 1) {
    // SQLITE_STATIC makes no copy: the key must stay alive until the step below is done.
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  }
  if (parameters >= 2) sqlite3_bind_int64(stmt, 2, value);
  const int rc = sqlite3_step(stmt);
  // Resetting lets the prepared statement be bound and run again for the next operation.
  sqlite3_reset(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Call with mutex_ held, as reports_ is shared with LogReports.
void Store::Writer::AddReport(Report report) {
  reports_.push_back(std::move(report));
  hasReports_.store(true, std::memory_order_release);
}

}  // namespace df
