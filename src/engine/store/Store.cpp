#include "engine/store/Store.h"

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Notices.h"
#include "engine/core/Trace.h"
#include "engine/store/StoreInternal.h"

namespace df {
namespace fs = std::filesystem;
using namespace store_detail;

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
