#include "engine/store/Store.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Trace.h"

namespace df {
namespace fs = std::filesystem;

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";
constexpr const char* kUpsert = "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)";
constexpr const char* kDeleteOne = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM prefs";
constexpr const char* kSelectAll = "SELECT key, value FROM prefs";
// How long a statement waits for a lock held by another connection (another copy of the game,
// or a tool reading the file) before it fails.
constexpr int kBusyTimeoutMs = 2000;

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
};

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// The primary result code; extended codes (SQLITE_IOERR_SHORT_READ...) keep it in the low byte.
int Primary(int rc) { return rc & 0xff; }

bool IsLockConflict(int rc) { return Primary(rc) == SQLITE_BUSY || Primary(rc) == SQLITE_LOCKED; }

StmtPtr Prepare(sqlite3* db, const char* sql, int& rc) {
  sqlite3_stmt* stmt = nullptr;
  rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  return StmtPtr(stmt);
}

// Runs a statement that returns nothing, or rows that are ignored.
int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Runs a statement and returns the first column of every row as text.
int Rows(sqlite3* db, const char* sql, std::vector<std::string>& rows) {
  int rc = SQLITE_OK;
  StmtPtr stmt = Prepare(db, sql, rc);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    const auto* text = sqlite3_column_text(stmt.get(), 0);
    rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return text;
}

// Why a store file could not be used, which decides what Open() does next.
enum class OpenFailure {
  None,
  Unreachable,  // the folder cannot hold the file: nothing to move aside, run in memory
  InUse,        // another connection holds a lock: the file may be fine, leave it alone
  Broken,       // the file is there and unusable: move it aside and start afresh
};

struct OpenResult {
  Connection connection;
  std::unordered_map<std::string, std::int32_t> values;
  OpenFailure failure = OpenFailure::None;
  std::string reason;
};

// Checks that `prefs`, when there, has exactly our two columns.
int CheckTable(sqlite3* db, bool& hasTable, std::string& reason) {
  int rc = SQLITE_OK;
  StmtPtr info = Prepare(db, "PRAGMA table_info(prefs)", rc);
  if (rc != SQLITE_OK) return rc;
  std::vector<std::string> columns;
  while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
    auto text = [&](int i) {
      const auto* t = sqlite3_column_text(info.get(), i);
      return std::string(t ? reinterpret_cast<const char*>(t) : "");
    };
    // name, declared type, primary-key position
    columns.push_back(text(1) + " " + Upper(text(2)) + " " + text(5));
  }
  if (rc != SQLITE_DONE) return rc;
  hasTable = !columns.empty();
  if (hasTable && columns != std::vector<std::string>{"key TEXT 1", "value INTEGER 0"}) {
    reason = "table 'prefs' has the wrong shape";
    return SQLITE_CORRUPT;
  }
  return SQLITE_OK;
}

// Reads every row. A row that does not hold a 32-bit integer is reported and skipped: the game
// reads the default for that key, and its next write replaces the row.
int LoadRows(sqlite3* db, const fs::path& file,
             std::unordered_map<std::string, std::int32_t>& values) {
  int rc = SQLITE_OK;
  StmtPtr select = Prepare(db, kSelectAll, rc);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
    std::string key(keyText ? keyText : "",
                    static_cast<std::size_t>(sqlite3_column_bytes(select.get(), 0)));
    const sqlite3_int64 value = sqlite3_column_int64(select.get(), 1);
    if (sqlite3_column_type(select.get(), 1) != SQLITE_INTEGER ||
        value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
      Log::Error("store file " + Quoted(file) + ": key '" + key +
                 "' does not hold a 32-bit integer; reading its default instead");
      continue;
    }
    values[std::move(key)] = static_cast<std::int32_t>(value);
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Opens, checks and loads one store file.
OpenResult OpenFile(const fs::path& file) {
  OpenResult result;
  std::error_code ec;
  const bool existed = fs::exists(file, ec);

  auto fail = [&](int rc, std::string reason) {
    if (reason.empty()) {
      const char* message = result.connection.db ? sqlite3_errmsg(result.connection.db.get())
                                                 : sqlite3_errstr(rc);
      reason = message ? message : sqlite3_errstr(rc);
    }
    result.connection = {};
    result.values.clear();
    result.reason = std::move(reason);
    if (!existed) {
      result.failure = OpenFailure::Unreachable;
      // Do not leave behind an empty file of our own making.
      if (fs::is_regular_file(file, ec) && fs::file_size(file, ec) == 0) fs::remove(file, ec);
    } else {
      result.failure = IsLockConflict(rc) ? OpenFailure::InUse : OpenFailure::Broken;
    }
    return std::move(result);
  };

  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                           nullptr);
  result.connection.db.reset(raw);
  if (rc != SQLITE_OK) return fail(rc, {});
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  if (sqlite3_db_readonly(raw, "main") == 1) return fail(SQLITE_READONLY, "the file is read-only");

  // Checks first, before anything writes to the file, so a broken file is kept as it was found.
  // Until they pass, closing must not checkpoint a -wal file into the database or delete it.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  std::vector<std::string> rows;
  if ((rc = Rows(raw, "PRAGMA quick_check", rows)) != SQLITE_OK) return fail(rc, {});
  if (rows.empty() || rows.front() != "ok") {
    return fail(SQLITE_CORRUPT, "quick_check: " + (rows.empty() ? "no result" : rows.front()));
  }
  std::string reason;
  bool hasTable = false;
  if ((rc = CheckTable(raw, hasTable, reason)) != SQLITE_OK) return fail(rc, reason);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

  // WAL: a commit is one append to the log, and a process killed mid-append leaves a torn tail
  // that the next open ignores. synchronous=NORMAL skips the fsync per commit; that survives a
  // killed process, though not a power cut.
  rows.clear();
  if ((rc = Rows(raw, "PRAGMA journal_mode=WAL", rows)) != SQLITE_OK) return fail(rc, {});
  if (rows.empty() || rows.front() != "wal") {
    // Some file systems cannot share memory between processes; the rollback journal still
    // commits atomically, only more slowly.
    Log::Info("store file " + Quoted(file) + " runs without WAL");
  }
  if ((rc = Exec(raw, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc, {});
  if (!hasTable && (rc = Exec(raw, kCreateTable)) != SQLITE_OK) return fail(rc, {});

  Connection& c = result.connection;
  if (!(c.upsert = Prepare(raw, kUpsert, rc)) || !(c.deleteOne = Prepare(raw, kDeleteOne, rc)) ||
      !(c.deleteAll = Prepare(raw, kDeleteAll, rc))) {
    return fail(rc, {});
  }
  if ((rc = LoadRows(raw, file, result.values)) != SQLITE_OK) return fail(rc, {});
  return result;
}

// Renames a broken store file, and its -wal and -shm files, to "<name>.corrupt-<unix seconds>"
// (plus "-2", "-3"... when that name is taken). The -wal must not stay behind: SQLite would
// replay it into the fresh file. Returns the new name, or nothing with `error` set.
std::optional<fs::path> MoveAside(const fs::path& file, std::string& error) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
  const std::string stem = file.string() + ".corrupt-" + std::to_string(seconds);
  std::error_code ec;
  fs::path aside = stem;
  for (int n = 2; fs::exists(aside, ec) || fs::exists(aside.string() + "-wal", ec); ++n) {
    aside = stem + "-" + std::to_string(n);
  }
  fs::rename(file, aside, ec);
  if (ec) {
    error = ec.message();
    return std::nullopt;
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path from = file.string() + suffix;
    if (!fs::exists(from, ec)) continue;
    fs::rename(from, aside.string() + suffix, ec);
    if (ec && !fs::remove(from, ec)) {
      error = "cannot move or remove " + Quoted(from) + ": " + ec.message();
      return std::nullopt;
    }
  }
  return aside;
}

}  // namespace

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

// The background writer: owns the connection after Open() and commits handed-over frames, one
// transaction per wake-up. Everything it shares with the main thread is under `mutex_`, which
// it holds only to swap lists or to publish progress, never during a commit.
class Store::Writer {
 public:
  Writer(fs::path file, Connection connection)
      : file_(std::move(file)), connection_(std::move(connection)) {
    if (kHasThreads) thread_ = std::thread([this] { Run(); });
  }

  ~Writer() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
  }

  // Hands over a frame's writes, leaving `frame` empty. When the writer has not yet taken the
  // previous frame, the two are joined and will commit together.
  void Submit(OpList& frame) {
    {
      std::lock_guard lock(mutex_);
      if (pending_.empty()) {
        std::swap(pending_, frame);  // `frame` gets back a spent list, with its buffers
      } else {
        pending_.Append(frame);
      }
      frame.Clear();
      ++submitted_;
    }
    if (!thread_.joinable()) {  // no writer thread: the frame commits now
      std::unique_lock lock(mutex_);
      CommitTaken(lock);
      return;
    }
    wake_.notify_one();
  }

  // Waits until every frame handed over so far has been committed or has failed.
  void WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return attempted_ == submitted_; });
  }

  // Log lines of the writer, logged by the main thread so they keep the frame's order in the
  // trace. Cheap to call when there are none.
  void LogReports() {
    if (!hasReports_.load(std::memory_order_acquire)) return;
    std::vector<std::pair<LogLevel, std::string>> reports;
    {
      std::lock_guard lock(mutex_);
      reports.swap(reports_);
      hasReports_.store(false, std::memory_order_relaxed);
    }
    for (auto& [level, message] : reports) {
      level == LogLevel::Error ? Log::Error(message) : Log::Info(message);
    }
  }

 private:
  // Writes of failed commits, folded to one state per key and retried in front of the next
  // frames, so that the file catches up with memory once the disk has room again. Folding keeps
  // it as small as the set of keys however long the failure lasts.
  struct Retry {
    bool eraseAll = false;
    std::unordered_map<std::string, std::optional<std::int32_t>> writes;

    void Absorb(const OpList& list) {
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
  };

  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || taken_ != submitted_; });
      if (taken_ == submitted_) break;  // stopping, and nothing left to write
      CommitTaken(lock);
    }
  }

  // Takes every frame handed over and commits them in one transaction. Called with `lock`
  // held; it is released during the commit.
  void CommitTaken(std::unique_lock<std::mutex>& lock) {
    std::swap(inFlight_, pending_);
    taken_ = submitted_;
    lock.unlock();

    std::string error;
    const bool ok = Commit(retry_, inFlight_, error);
    if (ok) {
      retry_ = Retry{};
    } else {
      retry_.Absorb(inFlight_);
    }
    inFlight_.Clear();

    lock.lock();
    if (!ok && !failing_) {
      Report(LogLevel::Error, "cannot write store file " + Quoted(file_) + " (" + error +
                                  "); the game goes on with the values in memory");
    } else if (ok && failing_) {
      Report(LogLevel::Info, "store file " + Quoted(file_) + " is written again");
    }
    failing_ = !ok;
    attempted_ = taken_;
    idle_.notify_all();
  }

  void Report(LogLevel level, std::string message) {
    reports_.emplace_back(level, std::move(message));
    hasReports_.store(true, std::memory_order_release);
  }

  // One transaction for the retried writes and the frames taken: all of it lands, or none.
  bool Commit(const Retry& retry, const OpList& frames, std::string& error) {
    sqlite3* db = connection_.db.get();
    bool ok = Exec(db, "BEGIN IMMEDIATE") == SQLITE_OK;
    if (ok && retry.eraseAll) ok = Step(connection_.deleteAll.get(), {}, {});
    for (auto it = retry.writes.begin(); ok && it != retry.writes.end(); ++it) {
      ok = it->second ? Step(connection_.upsert.get(), it->first, *it->second)
                      : Step(connection_.deleteOne.get(), it->first, {});
    }
    for (std::size_t i = 0; ok && i < frames.count; ++i) {
      const OpList::Op& op = frames.ops[i];
      switch (op.kind) {
        case OpList::Kind::Set: ok = Step(connection_.upsert.get(), op.key, op.value); break;
        case OpList::Kind::Erase: ok = Step(connection_.deleteOne.get(), op.key, {}); break;
        case OpList::Kind::EraseAll: ok = Step(connection_.deleteAll.get(), {}, {}); break;
      }
    }
    if (ok) ok = Exec(db, "COMMIT") == SQLITE_OK;
    if (!ok) {
      error = sqlite3_errmsg(db);
      if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
    }
    return ok;
  }

  // Binds the key (when the statement takes one) and the value (when it takes two), runs it.
  static bool Step(sqlite3_stmt* stmt, std::string_view key, std::int32_t value) {
    const int parameters = sqlite3_bind_parameter_count(stmt);
    if (parameters >= 1) {
      sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    }
    if (parameters >= 2) sqlite3_bind_int64(stmt, 2, value);
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE;
  }

  const fs::path file_;
  Connection connection_;  // used by the writer thread only

  std::mutex mutex_;
  std::condition_variable wake_;  // a frame was handed over, or stop
  std::condition_variable idle_;  // a commit was attempted
  OpList pending_;                // handed over, not yet taken
  std::uint64_t submitted_ = 0;   // hand-overs so far
  std::uint64_t taken_ = 0;       // hand-overs taken by the writer
  std::uint64_t attempted_ = 0;   // hand-overs committed or failed
  bool stop_ = false;
  std::vector<std::pair<LogLevel, std::string>> reports_;
  std::atomic<bool> hasReports_{false};
  // The writer's own: the frames being committed, failed writes to retry, and whether the
  // last commit failed.
  OpList inFlight_;
  Retry retry_;
  bool failing_ = false;

  std::thread thread_;  // last: starts once everything above is constructed
};

Store::Store() : frame_(std::make_unique<OpList>()) {}

Store::~Store() {
  if (!writer_) return;
  Flush();
  writer_.reset();
}

std::unique_ptr<Store> Store::Open(const fs::path& file) {
  std::unique_ptr<Store> store(new Store());
  if (file.empty()) return store;

  auto attach = [&](OpenResult& opened) {
    store->file_ = file;
    for (auto& [key, value] : opened.values) store->values_.emplace(key, Entry{value});
    store->writer_ = std::make_unique<Writer>(file, std::move(opened.connection));
  };

  OpenResult opened = OpenFile(file);
  if (opened.failure == OpenFailure::None) {
    attach(opened);
    return store;
  }
  if (opened.failure != OpenFailure::Broken) {
    Log::Error("cannot use store file " + Quoted(file) + " (" + opened.reason +
               "); running on an in-memory store, nothing will be kept");
    return store;
  }

  std::string moveError;
  const std::optional<fs::path> aside = MoveAside(file, moveError);
  if (!aside) {
    Log::Error("store file " + Quoted(file) + " is unusable (" + opened.reason +
               ") and cannot be moved aside (" + moveError +
               "); running on an in-memory store, nothing will be kept");
    return store;
  }
  Log::Error("store file " + Quoted(file) + " is unusable (" + opened.reason +
             "); moved it aside to " + Quoted(*aside) + " and started a fresh store");

  OpenResult fresh = OpenFile(file);
  if (fresh.failure != OpenFailure::None) {
    Log::Error("cannot create store file " + Quoted(file) + " (" + fresh.reason +
               "); running on an in-memory store, nothing will be kept");
    return store;
  }
  attach(fresh);
  return store;
}

std::int32_t Store::GetInt(std::string_view key, std::int32_t defaultValue) const {
  const auto it = values_.find(key);
  return it != values_.end() ? it->second.value : defaultValue;
}

bool Store::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::map<std::string, std::int32_t> Store::All() const {
  std::map<std::string, std::int32_t> all;
  for (const auto& [key, entry] : values_) all.emplace(key, entry.value);
  return all;
}

void Store::SetInt(std::string_view key, std::int32_t value) {
  if (Trace::IsOpen()) Trace::Emit("prefs", {{"key", std::string(key)}, {"value", value}});
  // Memory always holds what the file will hold once the queued writes land, so a write of
  // the value already there changes nothing on disk.
  auto it = values_.find(key);
  if (it == values_.end()) {
    it = values_.emplace(std::string(key), Entry{value}).first;
  } else if (it->second.value == value) {
    return;
  } else {
    it->second.value = value;
  }
  if (writer_) QueueSet(*it);
}

void Store::QueueSet(ValueMap::value_type& item) {
  Entry& entry = item.second;
  if (entry.frame == frameNumber_) {
    frame_->ops[entry.slot].value = entry.value;  // this frame already writes the key
    return;
  }
  entry.slot = frame_->Push(OpList::Kind::Set, item.first, entry.value);
  entry.frame = frameNumber_;
}

void Store::DeleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it == values_.end()) return;
  if (writer_) frame_->Push(OpList::Kind::Erase, key, 0);
  values_.erase(it);
}

void Store::DeleteAll() {
  values_.clear();
  if (!writer_) return;
  frame_->Clear();  // nothing written earlier in this frame survives the erase
  frame_->Push(OpList::Kind::EraseAll, {}, 0);
}

void Store::HandOverFrame() {
  if (!frame_->empty()) {
    writer_->Submit(*frame_);
    ++framesWritten_;
  }
  ++frameNumber_;
}

void Store::EndFrame() {
  if (!writer_) return;
  HandOverFrame();
  writer_->LogReports();
}

void Store::Flush() {
  if (!writer_) return;
  HandOverFrame();
  writer_->WaitIdle();
  writer_->LogReports();
}

}  // namespace df
