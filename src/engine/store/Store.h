#pragma once
// The persistent store: 32-bit signed integers by string key, read with a default.
//
// Reads come from memory only: Open() loads every row of the file into a map, and reads never
// touch the disk. Writes update that map at once and are queued for the current frame;
// EndFrame() hands the frame's writes to the writer as one batch, and the writer commits each
// batch in one SQLite transaction, so every write of one frame lands on disk together or not at
// all (a won level's keys never land half-way). Repeated writes of one key within a frame are
// coalesced. When the writer falls behind, the frames waiting for it are merged and committed
// together, which still never splits a frame. The writer is a background thread, or (with
// `backgroundWriter` off, for platforms without threads) EndFrame itself commits, at the same
// point of the frame.
//
// Durability: the file is in WAL mode with synchronous=NORMAL. A killed process (kill -9 at any
// moment) loses the frames not yet committed and always reopens to a state made of whole
// frames. A power cut may lose the last few commits. The WAL is checkpointed every few commits
// and kept short, so the store needs well under 200 KB of disk.
//
// A disk that fails (full, I/O errors): the writes that could not be committed stay in memory,
// folded to one value per key, and are tried again every `retrySeconds` of wall time and at
// Flush (quitting flushes), so that everything pending lands once there is room again. The
// failure is said once, on the log and on screen (a Notices message), and its end once on the
// log. The game goes on with the values in memory.
//
// Opening: only a file that SQLite reports as corrupt or not a database, that fails the quick
// check, or whose table has the wrong shape is moved aside, to "<name>.corrupt-<unix seconds>"
// (with its -wal and -shm files); an error naming the file is logged and a fresh file is
// started. A name that is not a regular file (a symbolic link, never followed; a FIFO; a
// folder) is moved aside as a name, to "<name>.refused-<unix seconds>", and a fresh file is
// started; a -wal that another database wrote (see WalFile.h: every commit carries the
// store's id) is moved aside on its own, the file keeping what it was last checkpointed with.
// A new file claims its room on the disk as it is made (not in the browser, whose files live in
// memory); where there is none the store starts as on a full disk, said at once, and makes the
// file when a retry finds room. A file that can be read but not written (read-only file or
// mount, full disk) opens
// read-only: its values are read, writes are held in memory as above (the game says that
// progress will not be kept) and the file is reopened for writing when a retry finds it
// writable. A folder that cannot hold the file, or a file locked by another process beyond the
// busy timeout, gives an in-memory store with an error logged. Open() never throws and never
// returns null. Two processes opening one new file at once both get a working store.
//
// Threads: a Store is used from one thread (the main thread). Its writer thread is private to
// it and lives from Open() to the destructor, which flushes and joins it. Writer messages are
// logged on the main thread, at the next EndFrame or Flush. Where the platform has no threads
// (the browser), or `backgroundWriter` is off, there is no writer thread.
// Costs on the calling thread: Open() reads the whole file (start-up only). GetInt/HasKey are
// one hash lookup; SetInt/DeleteKey one lookup and, once the game's keys have been seen, no
// allocation; EndFrame takes a mutex that the writer holds only to swap lists, and wakes the
// writer. None of them waits for the disk (unless the background writer is off).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace df {

// How a Store writes. Defaults are those of the desktop game.
struct StoreOptions {
  // false: no thread; EndFrame and Flush commit on the calling thread (a platform without
  // threads). Frames land at the same points either way.
  bool backgroundWriter = true;
  // Wall-clock seconds between attempts while writes keep failing (Flush always tries).
  double retrySeconds = 2.0;
};

class Store {
 public:
  using Options = StoreOptions;

  // Opens or creates the store file (recovering a broken one as described above). An empty
  // path gives an in-memory store: no file and no writer.
  [[nodiscard]] static std::unique_ptr<Store> Open(const std::filesystem::path& file,
                                                   const Options& options = {});

  // Reads every key and value of a store file without writing, creating, locking out or
  // moving anything (for inspecting the player's store), without waiting on a stale -shm. A
  // missing file reads as empty; a foreign -wal is read as absent. On an unreadable or broken
  // file, or a name that is not a regular file, returns nothing, with `error` naming the file
  // and the reason.
  [[nodiscard]] static std::optional<std::map<std::string, std::int32_t>> ReadFile(
      const std::filesystem::path& file, std::string& error);

  // Flushes every pending write and stops the writer.
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  [[nodiscard]] std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
  [[nodiscard]] bool HasKey(std::string_view key) const;
  // Every key and value, sorted by key; for dumping and tests (copies the whole map).
  [[nodiscard]] std::map<std::string, std::int32_t> All() const;

  // Sets `key` in memory at once and queues the write for this frame. Emits a trace `prefs`
  // event {key, value}. Writing the value a key already holds queues nothing.
  void SetInt(std::string_view key, std::int32_t value);
  // The same without the trace event: for the platform's own state (where the desktop window
  // was left), which a headless replay of a recorded run never writes, so a recording and its
  // replay keep one trace.
  void SetIntUntraced(std::string_view key, std::int32_t value);
  // Removes `key` (reads give the default again); queued like a write.
  void DeleteKey(std::string_view key);
  // Removes every key; queued like a write. Writes later in the same frame still land.
  void DeleteAll();

  // Ends the frame: hands this frame's writes to the writer as one batch. Cheap when nothing was
  // written. Call once per frame, after the game's updates.
  void EndFrame();
  // Hands over pending writes and waits until the writer has attempted all of them (committed,
  // or failed and logged). Blocks on the disk: for quitting, tests and tools, not per frame.
  void Flush();

  // True when values are kept in a file; false for an in-memory store (asked for, or the
  // fallback when no file could be used).
  [[nodiscard]] bool isPersistent() const noexcept { return writer_ != nullptr; }
  // Changes whenever the file may have changed: counts frames whose writes were handed to the
  // writer, and attempts that landed held writes. A platform that must copy the file elsewhere
  // after it changed (the browser's IndexedDB) compares it from frame to frame.
  [[nodiscard]] std::uint64_t framesWritten() const noexcept { return framesWritten_; }
  // True while writes are held in memory because the file cannot be written (read-only, full
  // disk, I/O errors): as of the last attempt, seen at the last EndFrame or Flush.
  [[nodiscard]] bool holdsUnsavedWrites() const noexcept { return unsaved_; }
  // The file the values are kept in; empty for an in-memory store.
  [[nodiscard]] const std::filesystem::path& file() const noexcept { return file_; }

 private:
  // Hashing that accepts string_view, so a read never builds a std::string.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept {
      return std::hash<std::string_view>{}(key);
    }
  };
  // A key's value, and where this frame's write of it sits in the frame's list, so that repeated
  // writes of one key within a frame update one entry instead of adding more.
  struct Entry {
    std::int32_t value = 0;
    std::uint32_t slot = 0;   // index in the frame's list
    std::uint64_t frame = 0;  // the frame `slot` belongs to; 0: none
  };
  using ValueMap = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

  class Writer;
  struct OpList;

  Store();
  void QueueSet(ValueMap::value_type& item);
  // Ends a frame's hand-over: `holdsWrites` is the writer's state after it.
  void Saved(bool holdsWrites, bool handedOver);

  std::filesystem::path file_;
  ValueMap values_;
  std::uint64_t framesWritten_ = 0;
  std::uint64_t frameNumber_ = 1;   // counts hand-overs; tells this frame's slots from stale ones
  std::unique_ptr<OpList> frame_;   // this frame's writes, main thread only
  std::unique_ptr<Writer> writer_;  // null for an in-memory store
  bool unsaved_ = false;
};

}  // namespace df
