#pragma once
// Whether a store's write-ahead log (the "-wal" file beside it) belongs to it, read straight
// from the two files without SQLite's database engine (the database file's header is read
// through SQLite's file layer, which keeps this process's locks on the store; see
// StoreIdInFile).
//
// SQLite replays any log whose own header and frame checksums agree, whatever database wrote
// it: a log copied in from another store would silently replace the player's values. Every
// commit the store makes therefore carries the store's id (a random number in the database
// header's user-version field, page 1), and a log belongs to the store when its whole commits,
// from the first that carries the id on, all carry it, and none carries another id. Commits
// made before the store had an id (a new store's first commits, a log of an older version of
// the game) are taken when a commit with the id follows them.
// Threads: any. Reads both files once; writes nothing.

#include <cstdint>
#include <filesystem>
#include <string>

namespace df {

// The id in a store file's header, read from the file itself (0: none, or not a database).
// Safe while this process has the store open: the connection keeps its locks.
[[nodiscard]] std::uint32_t StoreIdInFile(const std::filesystem::path& database);

enum class WalOwner {
  Ours,       // nothing to replay, or whole commits of this store
  Foreign,    // commits of another database: replaying them would replace the store's values
};

// True when `wal` holds at least one whole commit that SQLite would replay (a log of only a
// header, or of torn frames, holds none).
[[nodiscard]] bool WalHasCommits(const std::filesystem::path& wal);

// Looks at `wal` against a store whose file holds `storeId` (not 0). `reason` says why a log is
// foreign ("holds commits of another database (id 7, the store's is 9)").
[[nodiscard]] WalOwner CheckWal(const std::filesystem::path& wal, std::uint32_t storeId,
                                std::string& reason);

}  // namespace df
