#include "engine/store/StoreInternal.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <sqlite3.h>
#include <sys/stat.h>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/store/WalFile.h"

namespace df::store_detail {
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
// In the browser, whose files are kept in memory and copied whole to its storage, no room is
// claimed: it would only make every copy 60 KB longer.
constexpr int kReserveBytes = kFilesOnDisk ? 60 * 1024 : 0;

StmtPtr Prepare(sqlite3* db, const char* sql, int& rc) {
  sqlite3_stmt* stmt = nullptr;
  rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  return StmtPtr(stmt);
}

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
    if (made && kReserveBytes > 0) {
      // Appended piece by piece: GCC 12 misreads a chain of + on a temporary here as writing
      // past a short string (a false -Warray-bounds).
      std::string sql = kCreateTable;
      sql += "; CREATE TABLE reserve (b BLOB); INSERT INTO reserve VALUES (zeroblob(";
      sql += std::to_string(kReserveBytes);
      sql += ")); DROP TABLE reserve";
      rc = Exec(db, sql.c_str());
    } else if (made) {
      rc = Exec(db, kCreateTable);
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

}  // namespace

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

const char* NoticeFor(int rc, int systemErrno) {
  if (IsDiskFull(rc, systemErrno)) return kDiskFullNotice;
  return Primary(rc) == SQLITE_READONLY ? kReadOnlyNotice : kWriteFailedNotice;
}

namespace {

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

}  // namespace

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

std::string LookRefusal(const fs::path& file) {
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const fs::path name = Companion(file, suffix);
    if (const std::string kind = NotAFile(name); !kind.empty()) {
      return Quoted(name) + " is " + kind + ", not a file";
    }
  }
  return {};
}

}  // namespace df::store_detail
