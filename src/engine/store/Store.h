#pragma once
// The persistent store: 32-bit signed integers by string key, read with a default.
//
// Reads come from memory only: Open() loads every row of the file into a map, and reads never
// touch the disk. Writes update that map at once and are queued for the current frame;
// EndFrame() hands the frame's writes to a background writer thread as one batch, and the
// writer commits each batch in one SQLite transaction, so every write of one frame lands on
// disk together or not at all (a won level's keys never land half-way). Repeated writes of one
// key within a frame are coalesced. When the writer falls behind, the frames waiting for it are
// merged and committed together, which still never splits a frame.
//
// Durability: the file is in WAL mode with synchronous=NORMAL. A killed process (kill -9 at any
// moment) loses at most the frames not yet committed and always reopens to a state made of
// whole frames. A power cut may lose the last few commits.
//
// Broken files: a store file that cannot be opened, is not a database, fails SQLite's quick
// check, or holds a table of the wrong shape is moved aside to "<name>.corrupt-<unix seconds>"
// (with its -wal and -shm files), an error naming the file is logged, and a fresh file is
// started. If no file can be used at all (an unwritable folder), or the file is locked by
// another process (left alone: it is probably fine), an error is logged and the store runs in
// memory. Open() never throws and never returns null. A failure of the writer thread (disk
// full, I/O error) is logged once, as an error, when it starts, and as information when writes
// work again; meanwhile the game goes on with the values in memory, and the failed writes are
// retried with each later batch so the file catches up.
//
// Threads: a Store is used from one thread (the main thread). Its writer thread is private to
// it and lives from Open() to the destructor, which flushes and joins it. Writer messages are
// logged on the main thread, at the next EndFrame or Flush. Where the platform has no threads
// (the browser), there is no writer thread: EndFrame commits the frame's batch itself.
// Costs on the calling thread: Open() reads the whole file (start-up only). GetInt/HasKey are
// one hash lookup; SetInt/DeleteKey one lookup and, once the game's keys have been seen, no
// allocation; EndFrame takes a mutex that the writer holds only to swap lists, and wakes the
// writer. None of them waits for the disk.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace df {

class Store {
 public:
  // Opens or creates the store file (recovering a broken one as described above). An empty
  // path gives an in-memory store: no file and no writer thread.
  [[nodiscard]] static std::unique_ptr<Store> Open(const std::filesystem::path& file);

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
  // Frames whose writes were handed to the writer so far: a platform that must copy the file
  // elsewhere after it changed (the browser's IndexedDB) compares it from frame to frame.
  [[nodiscard]] std::uint64_t framesWritten() const noexcept { return framesWritten_; }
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
  void HandOverFrame();

  std::filesystem::path file_;
  ValueMap values_;
  std::uint64_t framesWritten_ = 0;
  std::uint64_t frameNumber_ = 1;   // counts hand-overs; tells this frame's slots from stale ones
  std::unique_ptr<OpList> frame_;   // this frame's writes, main thread only
  std::unique_ptr<Writer> writer_;  // null for an in-memory store
};

}  // namespace df
