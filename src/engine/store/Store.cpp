#include "engine/store/Store.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <random>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/Notices.h"
#include "engine/core/Platform.h"
#include "engine/core/Trace.h"
#include "engine/store/WalFile.h"

namespace df {
namespace fs = std::filesystem;

namespace {

// IF NOT EXISTS: two copies of the game starting on an empty folder at once both create it.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
    "WITHOUT ROWID";
constexpr const char* kUpsert = "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)";
constexpr const char* kDeleteOne = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM prefs";
constexpr const char* kSelectAll = "SELECT key, value FROM prefs";
// How long a statement waits for a lock held by another connection (another copy of the game,
// or a tool reading the file) before it fails.
constexpr int kBusyTimeoutMs = 2000;
// The WAL is checkpointed into the database once it holds this many pages (4 KB each), and
// cut back to kWalSizeLimitBytes when it is reused: a handful of level ends, so the WAL stays
// near 70 KB instead of the 4 MB SQLite would let it grow to.
constexpr int kWalCheckpointPages = 16;
constexpr int kWalSizeLimitBytes = 96 * 1024;
// A new store claims its room on the disk when it is made: this many bytes pass once through
// the log into the file, and stay behind as the file's free pages and the log's length. A
// commit (two pages) and the checkpoint that follows sixteen pages of them then fit in what
// the store already holds, so a disk that fills up later cannot wedge it half-way.
constexpr int kReserveBytes = 60 * 1024;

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

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// The primary result code; extended codes (SQLITE_IOERR_SHORT_READ...) keep it in the low byte.
int Primary(int rc) { return rc & 0xff; }

bool IsLockConflict(int rc) { return Primary(rc) == SQLITE_BUSY || Primary(rc) == SQLITE_LOCKED; }
// The only failures that say the file itself is broken; anything else (a full disk, a
// read-only file, an I/O error) says nothing about what the file holds.
bool IsCorruption(int rc) { return Primary(rc) == SQLITE_CORRUPT || Primary(rc) == SQLITE_NOTADB; }

StmtPtr Prepare(sqlite3* db, const char* sql, int& rc) {
  sqlite3_stmt* stmt = nullptr;
  rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  return StmtPtr(stmt);
}

bool IsDiskFull(int rc, int systemErrno) {
  return Primary(rc) == SQLITE_FULL || systemErrno == ENOSPC || systemErrno == EDQUOT;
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

// A statement that takes a write lock can fail at once with SQLITE_BUSY, without waiting, when
// another connection is upgrading its own lock at the same moment (SQLite's guard against a
// deadlock). Setting up a new file meets that when two copies start together: try again until
// the busy timeout has passed.
template <class Attempt>
int RetryWhileBusy(Attempt attempt) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
  for (;;) {
    const int rc = attempt();
    if (!IsLockConflict(rc) || std::chrono::steady_clock::now() >= deadline) return rc;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return text;
}

// "file:" URI for a path, so that a read-only open can pass parameters. Characters with a
// meaning in a URI are escaped.
std::string FileUri(const fs::path& file, const char* parameters) {
  std::string uri = "file:";
  for (const unsigned char c : file.string()) {
    if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    } else {
      uri += static_cast<char>(c);
    }
  }
  return uri + "?" + parameters;
}

bool Exists(const fs::path& file) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(file, ec));
}

// What is at `path` when it is there and is not a regular file ("a symbolic link", "a FIFO"),
// else "". Looked at without following a link or opening anything.
std::string NotAFile(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return {};
  return NonFileKind(info.st_mode);
}

// The -wal and -shm beside a store file.
fs::path Companion(const fs::path& file, const char* suffix) { return file.string() + suffix; }

// True when the -wal beside `file` holds commits of another database (`reason` says how).
bool HasForeignWal(const fs::path& file, std::string& reason) {
  const std::uint32_t id = StoreIdInFile(file);
  return id != 0 && CheckWal(Companion(file, "-wal"), id, reason) == WalOwner::Foreign;
}

// A -wal holds commits not yet in the database only when it holds whole commits: a log of a
// header alone (or of torn frames) is read as none, without its -shm.
bool HasWalContent(const fs::path& file) { return WalHasCommits(file.string() + "-wal"); }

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

// A random id for a new store, never 0 (no id) and positive, as SQLite's pragma gives it back.
std::int32_t NewStoreId() {
  std::random_device device;
  return static_cast<std::int32_t>(1 + device() % 0x7ffffffe);
}

// Sets the store up in one transaction: its table, its id and, for a new store, its room on the
// disk (kReserveBytes, claimed by a table of that size made and dropped in the same commit,
// which leaves the file that many free pages once checkpointed). Two copies setting up one
// store at once thus end up with one table and one id, and only the copy that made the table
// claims the room. A disk too full for a new store leaves no table behind, so the next attempt
// makes it afresh, room and all. A store without an id (made by an older version of the game)
// is given one. `made`: this call made the table.
int SetUpStore(sqlite3* db, bool& made, std::int32_t& id) {
  int rc = Exec(db, "BEGIN IMMEDIATE");
  std::vector<std::string> tables, version;
  if (rc == SQLITE_OK) {
    rc = Rows(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", tables);
  }
  if (rc == SQLITE_OK) rc = Rows(db, "PRAGMA user_version", version);
  made = tables.empty();
  if (rc == SQLITE_OK) {
    id = version.empty() ? 0 : static_cast<std::int32_t>(std::stol(version.front()));
    const bool newId = id == 0;
    if (newId) id = NewStoreId();
    if (made) {
      rc = Exec(db, (std::string(kCreateTable) + "; CREATE TABLE reserve (b BLOB); " +
                     "INSERT INTO reserve VALUES (zeroblob(" + std::to_string(kReserveBytes) +
                     ")); DROP TABLE reserve")
                        .c_str());
    }
    if (rc == SQLITE_OK && (made || newId)) {
      rc = Exec(db, ("PRAGMA user_version=" + std::to_string(id)).c_str());
    }
  }
  if (rc == SQLITE_OK) rc = Exec(db, "COMMIT");
  if (rc != SQLITE_OK) {
    if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
    return rc;
  }
  if (!made) return SQLITE_OK;
  rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  return IsLockConflict(rc) ? SQLITE_OK : rc;  // another copy's reader: its checkpoint will do
}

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

// The system's file layer with short waits, for a tool's look. A reader of a -shm it may not
// write waits for the log's index to settle, retrying up to a hundred times with growing
// sleeps (about 10 s in all) when a killed game left the index stale; the look gives up
// within a fraction of a second instead and reads a private copy (ReadFile). Each wait sleeps
// at most a millisecond but counts as asked for, so the busy timeout runs out as quickly.
const char* QuickLookVfs() {
  static constexpr const char* kName = "dudeforge-look";
  static sqlite3_vfs* base = nullptr;
  static sqlite3_vfs quick{};
  static std::once_flag once;
  std::call_once(once, [] {
    base = sqlite3_vfs_find(nullptr);
    if (!base) return;
    quick = *base;
    quick.zName = kName;
    quick.pNext = nullptr;
    quick.xSleep = [](sqlite3_vfs*, int microseconds) {
      base->xSleep(base, std::min(microseconds, 1000));
      return microseconds;
    };
    if (sqlite3_vfs_register(&quick, 0) != SQLITE_OK) base = nullptr;
  });
  return base ? kName : nullptr;
}

// Opens the connection for `access`. A read-only look at a WAL file needs its -shm: where that
// cannot be had without creating it (Inspect) or at all (a read-only mount), the database file
// is read as it stands, which is all of it unless a -wal holds commits not yet checkpointed.
int OpenConnection(const fs::path& file, Access access, bool ignoreWal, DbPtr& db) {
  const char* vfs = access == Access::Inspect ? QuickLookVfs() : nullptr;
  auto open = [&](const std::string& name, int flags) {
    sqlite3* raw = nullptr;
    // NOFOLLOW: a link put where the store is would lead writes outside the data folder.
    const int rc = sqlite3_open_v2(name.c_str(), &raw, flags | SQLITE_OPEN_NOFOLLOW, vfs);
    db.reset(raw);
    if (rc == SQLITE_OK) sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    return rc;
  };
  const int uriRead = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
  const bool hasWal = !ignoreWal && HasWalContent(file);
  if (ignoreWal) return open(FileUri(file, "mode=ro&immutable=1"), uriRead);
  switch (access) {
    case Access::ReadWrite: return open(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    case Access::ReadOnly: {
      const int rc = open(FileUri(file, "mode=ro"), uriRead);
      if (rc != SQLITE_OK || hasWal) return rc;
      // Probe: a read-only mount cannot give the -shm a WAL file needs.
      std::vector<std::string> rows;
      const int probe = Rows(db.get(), "PRAGMA schema_version", rows);
      if (probe == SQLITE_OK || IsCorruption(probe)) return probe == SQLITE_OK ? rc : probe;
      return open(FileUri(file, "mode=ro&immutable=1"), uriRead);
    }
    case Access::Inspect:
      // readonly_shm: the -shm of a running or killed game is read, never written.
      if (hasWal && Exists(file.string() + "-shm")) {
        return open(FileUri(file, "mode=ro&readonly_shm=1"), uriRead);
      }
      if (hasWal) {
        Log::Info("store file " + Quoted(file) +
                  " has a -wal but no -shm; reading the database file without it");
      }
      return open(FileUri(file, "mode=ro&immutable=1"), uriRead);
  }
  return SQLITE_MISUSE;
}

// Opens, checks and loads one store file.
OpenResult OpenFile(const fs::path& file, Access access) {
  OpenResult result;
  const bool existed = Exists(file);

  auto fail = [&](int rc, std::string reason) {
    sqlite3* db = result.connection.db.get();
    if (reason.empty()) {
      const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      reason = message ? message : sqlite3_errstr(rc);
    }
    result.systemErrno = db ? sqlite3_system_errno(db) : 0;
    result.connection = {};
    result.values.clear();
    result.rc = rc;
    result.reason = std::move(reason);
    if (IsCorruption(rc)) {
      result.failure = OpenFailure::Broken;
    } else if (IsLockConflict(rc)) {
      result.failure = OpenFailure::InUse;
    } else {
      result.failure = OpenFailure::Unwritable;
      // Do not leave behind an empty file of our own making. Never more than that: a file with
      // anything in it may be the store of another copy started at the same moment, and a new
      // store that could not be made whole holds no table, so the next attempt makes it afresh.
      std::error_code ec;
      if (!existed && access == Access::ReadWrite && fs::is_regular_file(file, ec) &&
          fs::file_size(file, ec) == 0) {
        fs::remove(file, ec);
      }
    }
    return std::move(result);
  };

  if (access != Access::ReadWrite && !existed) return fail(SQLITE_CANTOPEN, "no such file");
  // The game moves a foreign log aside before it opens the store; a look that may not move
  // anything reads the file as it was last checkpointed.
  std::string foreign;
  const bool ignoreWal = access != Access::ReadWrite && HasForeignWal(file, foreign);
  if (ignoreWal) {
    Log::Error("store file " + Quoted(file) + ": its -wal " + foreign +
               "; reading the file without it");
  }
  int rc = OpenConnection(file, access, ignoreWal, result.connection.db);
  sqlite3* raw = result.connection.db.get();
  if (rc != SQLITE_OK) return fail(rc, {});
  if (access == Access::ReadWrite && sqlite3_db_readonly(raw, "main") == 1) {
    return fail(SQLITE_READONLY, "the file is read-only");
  }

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

  if (access == Access::ReadWrite) {
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // WAL: a commit is one append to the log, and a process killed mid-append leaves a torn
    // tail that the next open ignores. synchronous=NORMAL skips the fsync per commit; that
    // survives a killed process, though not a power cut.
    rows.clear();
    rc = RetryWhileBusy([&] {
      rows.clear();
      return Rows(raw, "PRAGMA journal_mode=WAL", rows);
    });
    if (rc != SQLITE_OK) return fail(rc, {});
    if (rows.empty() || rows.front() != "wal") {
      // Some file systems cannot share memory between processes; the rollback journal still
      // commits atomically, only more slowly.
      Log::Info("store file " + Quoted(file) + " runs without WAL");
    }
    const std::string limits = "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=" +
                               std::to_string(kWalCheckpointPages) +
                               "; PRAGMA journal_size_limit=" + std::to_string(kWalSizeLimitBytes);
    if ((rc = Exec(raw, limits.c_str())) != SQLITE_OK) return fail(rc, {});
    bool made = false;
    std::int32_t id = 0;
    if ((rc = RetryWhileBusy([&] { return SetUpStore(raw, made, id); })) != SQLITE_OK) {
      return fail(rc, {});
    }
    // Another copy may have made the table since it was checked; it must still be ours.
    if (!hasTable && (rc = CheckTable(raw, hasTable, reason)) != SQLITE_OK) return fail(rc, reason);
    if (!made && StoreIdInFile(file) != static_cast<std::uint32_t>(id)) {
      // The id is checked against the file itself: it must reach the file, not just the log.
      // A disk too full for that may hold a new store whose room is still only in the log:
      // it is not written to until the room has reached the file too.
      rc = sqlite3_wal_checkpoint_v2(raw, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      if (IsDiskFull(rc, sqlite3_system_errno(raw))) return fail(rc, {});
    }
    Connection& c = result.connection;
    const std::string stamp = "PRAGMA user_version=" + std::to_string(id);
    if (!(c.upsert = Prepare(raw, kUpsert, rc)) ||
        !(c.deleteOne = Prepare(raw, kDeleteOne, rc)) ||
        !(c.deleteAll = Prepare(raw, kDeleteAll, rc)) ||
        !(c.stampId = Prepare(raw, stamp.c_str(), rc))) {
      return fail(rc, {});
    }
  }
  if (hasTable && (rc = LoadRows(raw, file, result.values)) != SQLITE_OK) return fail(rc, {});
  if (access != Access::ReadWrite) result.connection = {};  // values read; nothing more to do
  return result;
}

// What the player is told about a write that failed with `rc`.
const char* NoticeFor(int rc, int systemErrno) {
  if (IsDiskFull(rc, systemErrno)) return kDiskFullNotice;
  return Primary(rc) == SQLITE_READONLY ? kReadOnlyNotice : kWriteFailedNotice;
}

// The name a store file (or one of its companions) is moved aside to:
// "<name>.<why>-<unix seconds>", plus "-2", "-3"... when that is taken.
fs::path AsideName(const fs::path& file, const char* why) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
  const std::string stem = file.string() + "." + why + "-" + std::to_string(seconds);
  fs::path aside = stem;
  for (int n = 2; Exists(aside) || Exists(aside.string() + "-wal"); ++n) {
    aside = stem + "-" + std::to_string(n);
  }
  return aside;
}

// Renames one name (a file, a link as the link itself, a FIFO...) to AsideName(`why`).
std::optional<fs::path> MoveNameAside(const fs::path& from, const char* why, std::string& error) {
  const fs::path aside = AsideName(from, why);
  std::error_code ec;
  fs::rename(from, aside, ec);
  if (ec) {
    error = "cannot move " + Quoted(from) + " aside: " + ec.message();
    return std::nullopt;
  }
  return aside;
}

// Renames a store file, and its -wal and -shm files, to "<name>.<why>-<unix seconds>" (and
// "...-wal", "...-shm"). The -wal must not stay behind: SQLite would replay it into the fresh
// file. Returns the new name, or nothing with `error` set.
std::optional<fs::path> MoveAside(const fs::path& file, const char* why, std::string& error) {
  const fs::path aside = AsideName(file, why);
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec) {
    error = ec.message();
    return std::nullopt;
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path from = Companion(file, suffix);
    if (!Exists(from)) continue;
    fs::rename(from, aside.string() + suffix, ec);
    if (ec && !fs::remove(from, ec)) {
      error = "cannot move or remove " + Quoted(from) + ": " + ec.message();
      return std::nullopt;
    }
  }
  return aside;
}

// Before the game opens its store: a store name that is not a regular file (a link, a FIFO, a
// folder) is moved aside as a name and a fresh store is made in its place; a -wal or -shm that
// is not a regular file, or a -wal of another database, is moved aside on its own, leaving the
// store as it was last checkpointed. Each is said on the log. False when something that must
// go cannot be moved (`error` says what).
bool ClearTheWay(const fs::path& file, std::string& error) {
  if (const std::string kind = NotAFile(file); !kind.empty()) {
    const auto aside = MoveAside(file, "refused", error);
    if (!aside) {
      error = "store file " + Quoted(file) + " is " + kind + ", not a file, and cannot be moved aside (" + error + ")";
      return false;
    }
    Log::Error("store file " + Quoted(file) + " is " + kind + ", not a file; moved it aside to " +
               Quoted(*aside) + " and started a fresh store");
    return true;
  }
  std::string foreign;
  const bool foreignWal = Exists(file) && HasForeignWal(file, foreign);
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path companion = Companion(file, suffix);
    std::string why;
    if (const std::string kind = NotAFile(companion); !kind.empty()) {
      why = "is " + kind + ", not a file";
    } else if (foreignWal && Exists(companion)) {
      why = suffix == std::string_view("-wal") ? foreign : "belongs to that -wal";
    }
    if (why.empty()) continue;
    const auto aside = MoveNameAside(companion, why.starts_with("is ") ? "refused" : "foreign", error);
    if (!aside) return false;
    Log::Error("store file " + Quoted(file) + ": its " + suffix + " " + why + "; moved it aside to " +
               Quoted(*aside) + " and kept the store as it was last saved in the file");
  }
  return true;
}

// Why a tool may not look at a store: a name that is not a regular file. "" when it may.
std::string LookRefusal(const fs::path& file) {
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const fs::path name = Companion(file, suffix);
    if (const std::string kind = NotAFile(name); !kind.empty()) {
      return Quoted(name) + " is " + kind + ", not a file";
    }
  }
  return {};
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
  Writer(fs::path file, Connection connection, const StoreOptions& options,
         const char* failureNotice)
      : file_(std::move(file)),
        connection_(std::move(connection)),
        retryInterval_(std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(options.retrySeconds))),
        failing_(failureNotice != nullptr),
        failingFlag_(failing_) {
    if (failing_) nextAttempt_ = Clock::now() + retryInterval_;
    if (options.backgroundWriter && kHasThreads) thread_ = std::thread([this] { Run(); });
  }

  ~Writer() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

  // Hands over a frame's writes, leaving `frame` empty. When the writer has not yet taken the
  // previous frame, the two are joined and will commit together. Without a thread, commits
  // here when an attempt is due. Returns whether writes are held (see failing()).
  bool Submit(OpList& frame) {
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

  // Attempts every write handed over or held so far, now, and waits for the attempt. Returns
  // whether writes are still held.
  bool Flush() {
    std::unique_lock lock(mutex_);
    if (!thread_.joinable()) {
      if (HasWork()) AttemptLocked();
    } else {
      const std::uint64_t wanted = ++flushesAsked_;
      wake_.notify_one();
      idle_.wait(lock, [&] { return flushesDone_ >= wanted; });
    }
    return failing_;
  }

  // Log lines of the writer (and the notice for the player), given out on the main thread so
  // they keep the frame's order in the trace. Cheap to call when there are none.
  void LogReports() {
    if (!hasReports_.load(std::memory_order_acquire)) return;
    std::vector<Report> reports;
    {
      std::lock_guard lock(mutex_);
      reports.swap(reports_);
      hasReports_.store(false, std::memory_order_relaxed);
    }
    for (auto& report : reports) {
      report.level == LogLevel::Error ? Log::Error(report.message) : Log::Info(report.message);
      if (report.notice) Notices::Post(report.notice);
    }
  }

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

  // Under mutex_.
  [[nodiscard]] bool HasWork() const { return !pending_.empty() || hasHeld_; }
  [[nodiscard]] bool Due(Clock::time_point now) const {
    return flushesAsked_ != flushesDone_ || (HasWork() && (!failing_ || now >= nextAttempt_));
  }

  void Run() {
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

  // One attempt at everything handed over and held. Called with `lock` held (on mutex_);
  // releases it while touching the disk.
  void AttemptLocked() {
    std::swap(inFlight_, pending_);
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
    hasHeld_ = !held_.empty();
    nextAttempt_ = Clock::now() + retryInterval_;
    flushesDone_ = flushes;
    idle_.notify_all();
  }

  // Writer side, without the mutex. Reopens the file for writing when it has no connection.
  bool Attempt(std::string& error, const char*& notice) {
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

  // One transaction for the held writes and the frames taken: all of it lands, or none.
  int Commit(sqlite3* db) {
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
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
    return rc;
  }

  // Binds the key (when the statement takes one) and the value (when it takes two), runs it.
  static int Step(sqlite3_stmt* stmt, std::string_view key, std::int32_t value) {
    const int parameters = sqlite3_bind_parameter_count(stmt);
    if (parameters >= 1) {
      sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    }
    if (parameters >= 2) sqlite3_bind_int64(stmt, 2, value);
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  void AddReport(Report report) {
    reports_.push_back(std::move(report));
    hasReports_.store(true, std::memory_order_release);
  }

  const fs::path file_;
  // Used only by whoever is attempting (the writer thread, or the main thread without one).
  Connection connection_;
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

Store::Store() : frame_(std::make_unique<OpList>()) {}

Store::~Store() {
  if (!writer_) return;
  Flush();
  writer_.reset();
}

std::unique_ptr<Store> Store::Open(const fs::path& file, const Options& options) {
  std::unique_ptr<Store> store(new Store());
  if (file.empty()) return store;

  auto attach = [&](OpenResult& opened, const char* failureNotice) {
    store->file_ = file;
    for (auto& [key, value] : opened.values) store->values_.emplace(key, Entry{value});
    store->writer_ =
        std::make_unique<Writer>(file, std::move(opened.connection), options, failureNotice);
    store->unsaved_ = failureNotice != nullptr;
  };
  auto inMemory = [&](const std::string& why) {
    Log::Error(why + "; running on an in-memory store, nothing will be kept");
    return std::move(store);
  };

  if (std::string error; !ClearTheWay(file, error)) return inMemory(error);
  const bool existed = Exists(file);
  OpenResult opened = OpenFile(file, Access::ReadWrite);
  if (opened.failure == OpenFailure::Unwritable) {
    const bool full = IsDiskFull(opened.rc, opened.systemErrno);
    const char* notice = NoticeFor(opened.rc, opened.systemErrno);
    if (!existed) {
      // A disk too full to create the file waits for room; any other refusal (no folder, a
      // read-only folder) will not go away by itself.
      if (!full) return inMemory("cannot create store file " + Quoted(file) + " (" + opened.reason + ")");
      Log::Error("cannot create store file " + Quoted(file) + " (" + opened.reason + "): " +
                 kDiskFullNotice + "; the game tries again");
      Notices::Post(kDiskFullNotice);
      attach(opened, kDiskFullNotice);
      return store;
    }
    OpenResult readOnly = OpenFile(file, Access::ReadOnly);
    if (readOnly.failure == OpenFailure::None) {
      Log::Error("cannot write store file " + Quoted(file) + " (" + opened.reason +
                 "): opened it read-only; " + notice);
      Notices::Post(notice);
      attach(readOnly, notice);
      return store;
    }
    if (readOnly.failure != OpenFailure::Broken) {
      return inMemory("cannot read store file " + Quoted(file) + " (" + readOnly.reason + ")");
    }
    opened = std::move(readOnly);
  }
  if (opened.failure == OpenFailure::None) {
    attach(opened, nullptr);
    return store;
  }
  if (opened.failure == OpenFailure::InUse) {
    return inMemory("cannot use store file " + Quoted(file) + " (" + opened.reason + ")");
  }

  std::string moveError;
  const std::optional<fs::path> aside = MoveAside(file, "corrupt", moveError);
  if (!aside) {
    return inMemory("store file " + Quoted(file) + " is unusable (" + opened.reason +
                    ") and cannot be moved aside (" + moveError + ")");
  }
  Log::Error("store file " + Quoted(file) + " is unusable (" + opened.reason +
             "); moved it aside to " + Quoted(*aside) + " and started a fresh store");

  OpenResult fresh = OpenFile(file, Access::ReadWrite);
  if (fresh.failure != OpenFailure::None) {
    return inMemory("cannot create store file " + Quoted(file) + " (" + fresh.reason + ")");
  }
  attach(fresh, nullptr);
  return store;
}

namespace {

// Opens a copy of `file` and its -wal made in a fresh temporary folder, which is gone again
// when this returns; what the copy holds is in the result's values.
OpenResult OpenPrivateCopy(const fs::path& file) {
  static std::atomic<int> serial{0};
  std::error_code ec;
  const fs::path folder = fs::temp_directory_path(ec) /
                          ("dudeforge-look-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
  OpenResult result;
  result.failure = OpenFailure::Unwritable;
  if (ec || !fs::create_directory(folder, ec) || ec) return result;
  const fs::path copy = folder / file.filename();
  const fs::path wal = file.string() + "-wal";
  fs::copy_file(file, copy, ec);
  if (!ec && Exists(wal.string())) fs::copy_file(wal, copy.string() + "-wal", ec);
  if (!ec) {
    result = OpenFile(copy, Access::ReadWrite);
    result.connection = {};  // closed before its folder goes
  }
  fs::remove_all(folder, ec);
  return result;
}

}  // namespace

std::optional<std::map<std::string, std::int32_t>> Store::ReadFile(const fs::path& file,
                                                                   std::string& error) {
  std::map<std::string, std::int32_t> all;
  if (const std::string refusal = LookRefusal(file); !refusal.empty()) {
    error = "cannot read store file " + Quoted(file) + " (" + refusal + ")";
    return std::nullopt;
  }
  if (!Exists(file)) return all;
  OpenResult opened = OpenFile(file, Access::Inspect);
  if (opened.failure != OpenFailure::None && opened.failure != OpenFailure::Broken && HasWalContent(file)) {
    // The -shm of a game killed at the wrong moment can need a rebuild that a reader who may
    // not write it cannot make ("locking protocol"). A private copy of the file and its -wal,
    // outside the data folder, lets SQLite rebuild the index from the log itself; the folder
    // is still left as it was found.
    if (OpenResult copied = OpenPrivateCopy(file); copied.failure == OpenFailure::None) {
      opened = std::move(copied);
    }
  }
  if (opened.failure != OpenFailure::None) {
    error = "cannot read store file " + Quoted(file) + " (" + opened.reason + ")";
    return std::nullopt;
  }
  for (auto& [key, value] : opened.values) all.emplace(key, value);
  return all;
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
  SetIntUntraced(key, value);
}

void Store::SetIntUntraced(std::string_view key, std::int32_t value) {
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

void Store::EndFrame() {
  if (!writer_) return;
  const bool wrote = !frame_->empty();
  Saved(writer_->Submit(*frame_), wrote);
  writer_->LogReports();
}

void Store::Flush() {
  if (!writer_) return;
  const bool wrote = !frame_->empty();
  writer_->Submit(*frame_);
  Saved(writer_->Flush(), wrote);
  writer_->LogReports();
}

void Store::Saved(bool holdsWrites, bool handedOver) {
  ++frameNumber_;
  // Held writes that have just landed changed the file too.
  if (handedOver || (unsaved_ && !holdsWrites)) ++framesWritten_;
  unsaved_ = holdsWrites;
}

}  // namespace df
