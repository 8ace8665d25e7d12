#pragma once
// What the store's own source files share; nothing outside src/engine/store includes it.
// Store.cpp holds the public API (Store.h), StoreOpen.cpp opens, checks and recovers a store
// file and moves broken ones aside, StoreWriter.cpp holds the writer that commits the frames'
// writes.

#include <atomic>
#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include <sqlite3.h>

#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "engine/store/WalFile.h"

namespace df {
namespace store_detail {

constexpr const char* kDiskFullNotice = "progress cannot be saved: the disk is full";
constexpr const char* kWriteFailedNotice = "progress cannot be saved: the store cannot be written";
constexpr const char* kReadOnlyNotice = "progress will not be kept: the store is read-only";

struct DbClose {
  // close_v2: safe in any order with the statements (the last one to go closes the file).
  void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
};
struct StmtFinalize {
  void operator()(sqlite3_stmt* stmt) const noexcept { sqlite3_finalize(stmt); }
};
using DbPtr = std::unique_ptr<sqlite3, DbClose>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

// An open store file and the statements the writer runs on it. Members are declared so that the
// statements are finalized before the connection closes.
struct Connection {
  DbPtr db;
  StmtPtr upsert;
  StmtPtr deleteOne;
  StmtPtr deleteAll;
  StmtPtr stampId;  // writes the store's id into page 1, in every commit (see WalFile.h)
};

inline std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// The primary result code; extended codes (SQLITE_IOERR_SHORT_READ...) keep it in the low byte.
inline int Primary(int rc) { return rc & 0xff; }

inline bool IsLockConflict(int rc) {
  return Primary(rc) == SQLITE_BUSY || Primary(rc) == SQLITE_LOCKED;
}
// The only failures that say the file itself is broken; anything else (a full disk, a
// read-only file, an I/O error) says nothing about what the file holds.
inline bool IsCorruption(int rc) {
  return Primary(rc) == SQLITE_CORRUPT || Primary(rc) == SQLITE_NOTADB;
}

inline bool IsDiskFull(int rc, int systemErrno) {
  return Primary(rc) == SQLITE_FULL || systemErrno == ENOSPC || systemErrno == EDQUOT;
}

// Runs a statement that returns nothing, or rows that are ignored.
inline int Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

inline bool Exists(const std::filesystem::path& file) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(file, ec));
}

// A -wal holds commits not yet in the database only when it holds whole commits: a log of a
// header alone (or of torn frames) is read as none, without its -shm.
inline bool HasWalContent(const std::filesystem::path& file) {
  return WalHasCommits(file.string() + "-wal");
}

// How a store file is opened.
enum class Access {
  ReadWrite,  // the game's store: created when missing, WAL set up
  ReadOnly,   // the game's store when it cannot be written: may create the -shm and -wal
  Inspect,    // a tool's look: creates, writes and locks out nothing
};

// Why a store file could not be used, which decides what Open() does next.
enum class OpenFailure {
  None,
  Unwritable,  // the file, its folder or the disk refuses writes; what it holds is fine
  InUse,       // another connection holds a lock: the file may be fine, leave it alone
  Broken,      // the file is there and SQLite says it is broken: move it aside, start afresh
};

struct OpenResult {
  Connection connection;
  std::unordered_map<std::string, std::int32_t> values;
  OpenFailure failure = OpenFailure::None;
  int rc = SQLITE_OK;
  int systemErrno = 0;
  std::string reason;
};

// Opens, checks and loads one store file.
OpenResult OpenFile(const std::filesystem::path& file, Access access);

// What the player is told about a write that failed with `rc`.
const char* NoticeFor(int rc, int systemErrno);

// Renames a store file, and its -wal and -shm files, to "<name>.<why>-<unix seconds>" (and
// "...-wal", "...-shm"). The -wal must not stay behind: SQLite would replay it into the fresh
// file. Returns the new name, or nothing with `error` set.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file, const char* why,
                                               std::string& error);

// Before the game opens its store: a store name that is not a regular file (a link, a FIFO, a
// folder) is moved aside as a name and a fresh store is made in its place; a -wal or -shm that
// is not a regular file, or a -wal of another database, is moved aside on its own, leaving the
// store as it was last checkpointed. Each is said on the log. False when something that must
// go cannot be moved (`error` says what).
bool ClearTheWay(const std::filesystem::path& file, std::string& error);

// Why a tool may not look at a store: a name that is not a regular file. "" when it may.
std::string LookRefusal(const std::filesystem::path& file);

}  // namespace store_detail

// The writes of one or more whole frames, in the order the game made them. The list is reused
// from frame to frame: entries past `count` keep their key buffers, so a frame's writes
// allocate nothing once the game's keys have been seen.
struct Store::OpList {
  enum class Kind : std::uint8_t { Set, Erase, EraseAll };
  struct Op {
    Kind kind = Kind::Set;
    std::int32_t value = 0;
    std::string key;
  };

  std::vector<Op> ops;
  std::size_t count = 0;

  [[nodiscard]] bool empty() const noexcept { return count == 0; }
  void Clear() noexcept { count = 0; }

  std::uint32_t Push(Kind kind, std::string_view key, std::int32_t value) {
    if (count == ops.size()) ops.emplace_back();
    Op& op = ops[count];
    op.kind = kind;
    op.value = value;
    op.key.assign(key.data(), key.size());
    return static_cast<std::uint32_t>(count++);
  }

  void Append(const OpList& later) {
    for (std::size_t i = 0; i < later.count; ++i) {
      const Op& op = later.ops[i];
      Push(op.kind, op.key, op.value);
    }
  }
};

// The writer: owns the connection after Open() and commits handed-over frames, one transaction
// per attempt. With a thread, everything it shares with the main thread is under `mutex_`,
// which it holds only to swap lists or to publish progress, never during a commit. Without
// one, the main thread makes the attempts itself, in EndFrame and Flush.
//
// While writes fail they are held (folded, see Held) and attempted again no sooner than
// `retrySeconds` later, however many frames write meanwhile; Flush attempts at once.
class Store::Writer {
 public:
  // `connection` is empty when the file could be read but not written: the first attempt
  // reopens it for writing. `failureNotice` is then what the player was already told.
  Writer(std::filesystem::path file, store_detail::Connection connection,
         const StoreOptions& options, const char* failureNotice);
  ~Writer();

  // Hands over a frame's writes, leaving `frame` empty. When the writer has not yet taken the
  // previous frame, the two are joined and will commit together. Without a thread, commits
  // here when an attempt is due. Returns whether writes are held.
  bool Submit(OpList& frame);

  // Attempts every write handed over or held so far, now, and waits for the attempt. Returns
  // whether writes are still held.
  bool Flush();

  // Log lines of the writer (and the notice for the player), given out on the main thread so
  // they keep the frame's order in the trace. Cheap to call when there are none.
  void LogReports();

 private:
  using Clock = std::chrono::steady_clock;

  struct Report {
    LogLevel level;
    std::string message;
    const char* notice = nullptr;
  };

  // Writes of failed attempts, folded to one state per key and committed in front of the next
  // frames, so that the file catches up with memory once it can be written again. Folding keeps
  // it as small as the set of keys however long the failure lasts.
  struct Held {
    bool eraseAll = false;
    std::unordered_map<std::string, std::optional<std::int32_t>> writes;

    [[nodiscard]] bool empty() const noexcept { return !eraseAll && writes.empty(); }

    void Absorb(const OpList& list);
  };

  // Under mutex_.
  [[nodiscard]] bool HasWork() const { return !pending_.empty() || hasHeld_; }
  [[nodiscard]] bool Due(Clock::time_point now) const {
    return flushesAsked_ != flushesDone_ || (HasWork() && (!failing_ || now >= nextAttempt_));
  }

  void Run();

  // One attempt at everything handed over and held. Called with `lock` held (on mutex_);
  // releases it while touching the disk.
  void AttemptLocked();

  // Writer side, without the mutex. Reopens the file for writing when it has no connection.
  bool Attempt(std::string& error, const char*& notice);

  // One transaction for the held writes and the frames taken: all of it lands, or none.
  int Commit(sqlite3* db);

  // Binds the key (when the statement takes one) and the value (when it takes two), runs it.
  static int Step(sqlite3_stmt* stmt, std::string_view key, std::int32_t value);

  void AddReport(Report report);

  const std::filesystem::path file_;
  // Used only by whoever is attempting (the writer thread, or the main thread without one).
  store_detail::Connection connection_;
  Held held_;
  OpList inFlight_;

  const Clock::duration retryInterval_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;  // a frame was handed over, a flush asked for, or stop
  std::condition_variable idle_;  // an attempt was made
  OpList pending_;                // handed over, not yet taken
  std::uint64_t flushesAsked_ = 0;
  std::uint64_t flushesDone_ = 0;  // flushes asked for before the last attempt began
  bool hasHeld_ = false;           // held_ is not empty (readable under the mutex)
  bool failing_ = false;
  std::atomic<bool> failingFlag_;  // failing_, for a frame that takes no lock
  Clock::time_point nextAttempt_{};
  bool stop_ = false;
  std::vector<Report> reports_;
  std::atomic<bool> hasReports_{false};

  std::thread thread_;  // last: starts once everything above is constructed
};

}  // namespace df
