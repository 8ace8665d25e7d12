// What a data folder may hold in place of a store: a link, a FIFO, a folder, or a -wal copied in
// from another store. Each is refused without blocking, moved aside as a name, and said; the
// player's own store is never written through it.

#include "engine/store/Store.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Notices.h"
#include "engine/store/WalFile.h"
#include "tests/EngineHost.h"
#include "tests/engine/store/TempDir.h"

namespace df {
namespace {

namespace fs = std::filesystem;
using test::FilesContaining;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;
using Values = std::map<std::string, std::int32_t>;

std::string gErrors;  // error lines since the test began, through the log's sink
void KeepError(std::string_view line) { gErrors.append(line).append("\n"); }

// A store with `values`, left as a killed game leaves it: its last commits only in the -wal.
void WriteKilledStore(const fs::path& file, const Values& values) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    auto store = Store::Open(file, {.backgroundWriter = false});
    for (const auto& [key, value] : values) store->SetInt(key, value);
    store->Flush();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
}

struct Place {
  const char* name;
  std::function<void(const fs::path& dir, const fs::path& store)> make;
  const char* kind;  // as the message says it
};

class StoreInPlaceOfAFile : public testing::TestWithParam<Place> {};

// Each is moved aside as a name (the link itself, not what it leads to), a fresh store is made
// inside the folder and saves, and nothing outside the folder is touched.
TEST_P(StoreInPlaceOfAFile, IsMovedAsideAndAFreshStoreSaves) {
  TempDir dir;
  TempDir outside;
  const fs::path file = dir / "prefs.db";
  GetParam().make(outside.path(), file);
  const auto outsideBefore = FilesContaining(outside.path(), "");
  std::string outsideBytes;
  if (fs::exists(outside / "other.db")) outsideBytes = ReadBytes(outside / "other.db");

  // Refused by a look too, before anything is opened (a FIFO would hold the open).
  std::string error;
  EXPECT_FALSE(Store::ReadFile(file, error).has_value());
  EXPECT_NE(error.find(GetParam().kind), std::string::npos) << error;

  const int errorsBefore = Log::ErrorCount();
  {
    auto store = Store::Open(file);
    ASSERT_TRUE(store->isPersistent());
    store->SetInt("Level", 5);
  }
  EXPECT_EQ(Log::ErrorCount(), errorsBefore + 1);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
  EXPECT_EQ(FilesContaining(dir.path(), "prefs.db.refused-").size(), 1u);
  EXPECT_EQ(*Store::ReadFile(file, error), (Values{{"Level", 5}}));
  EXPECT_EQ(FilesContaining(outside.path(), ""), outsideBefore);
  if (!outsideBytes.empty()) {
    EXPECT_EQ(ReadBytes(outside / "other.db"), outsideBytes);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Store, StoreInPlaceOfAFile,
    testing::Values(
        Place{"Fifo", [](const fs::path&, const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); },
              "a FIFO"},
        Place{"LinkToAnotherStore",
              [](const fs::path& out, const fs::path& f) {
                { Store::Open(out / "other.db")->SetInt("Level", 9); }
                fs::create_symlink(out / "other.db", f);
              },
              "a symbolic link"},
        Place{"DanglingLink",
              [](const fs::path& out, const fs::path& f) { fs::create_symlink(out / "made.db", f); },
              "a symbolic link"},
        Place{"Folder", [](const fs::path&, const fs::path& f) { fs::create_directory(f); },
              "a folder"}),
    [](const testing::TestParamInfo<Place>& info) { return std::string(info.param.name); });

// A -wal from another store, dropped beside the player's: its commits would replace the
// player's values. It is moved aside and the store keeps what its file holds; a look reads the
// file without it and moves nothing.
TEST(StoreForeignWal, IsMovedAsideAndTheStoreKeepsItsValues) {
  TempDir dir;
  TempDir other;
  const fs::path file = dir / "prefs.db";
  { Store::Open(file)->SetInt("Level", 68); }  // closed: everything is in the file
  WriteKilledStore(other / "prefs.db", {{"Level", 3}, {"Intruder", 1}});
  ASSERT_GT(fs::file_size(other / "prefs.db-wal"), 32u);
  fs::copy_file(other / "prefs.db-wal", dir / "prefs.db-wal");

  std::string error;
  gErrors.clear();
  Log::SetErrorSink(KeepError);
  EXPECT_EQ(*Store::ReadFile(file, error), (Values{{"Level", 68}}));
  EXPECT_TRUE(FilesContaining(dir.path(), "foreign").empty()) << "a look moved something";

  {
    auto store = Store::Open(file);
    EXPECT_EQ(store->All(), (Values{{"Level", 68}}));
    store->SetInt("Coin", 17565);
  }
  EXPECT_EQ(FilesContaining(dir.path(), "prefs.db-wal.foreign-").size(), 1u);
  Log::SetErrorSink(nullptr);
  EXPECT_NE(gErrors.find("another database"), std::string::npos) << gErrors;
  EXPECT_EQ(*Store::ReadFile(file, error), (Values{{"Coin", 17565}, {"Level", 68}}));
}

// The store's own log, left by a killed game, is replayed as before, across a reopen and more
// kills: every commit it makes carries its id.
TEST(StoreForeignWal, TheStoresOwnLogIsKept) {
  TempDir dir;
  const fs::path file = dir / "prefs.db";
  for (int level = 1; level <= 20; ++level) WriteKilledStore(file, {{"Level", level}});
  std::string reason;
  EXPECT_EQ(CheckWal(file.string() + "-wal", StoreIdInFile(file), reason), WalOwner::Ours) << reason;
  EXPECT_EQ(Store::Open(file)->All(), (Values{{"Level", 20}}));
  EXPECT_TRUE(FilesContaining(dir.path(), "foreign").empty());
}

// A nearly full disk: a new store either claims its room and then saves every level end, or
// says at the start that progress cannot be saved. Never a store that stops saving later.
TEST(StoreNearlyFullDisk, ANewStoreSavesEveryLevelEndOrSaysSoAtTheStart) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
  for (const int freeKb : {24, 60, 80, 88, 96, 120, 160, 240}) {
    TempDir dir;
    const fs::path disk = dir / "disk";
    fs::create_directory(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=512k") != 0) GTEST_SKIP() << "no tmpfs";
    // Leave `freeKb` free.
    const auto space = fs::space(disk);
    WriteBytes(disk / "filler", std::string(space.available - freeKb * 1024u, 'x'));
    const df::test::ContextHost host;  // no notices from an earlier round
    bool saidAtStart = false;
    bool lost = false;
    {
      auto store = Store::Open(disk / "prefs.db", {.backgroundWriter = false, .retrySeconds = 60});
      saidAtStart = store->holdsUnsavedWrites();
      for (int level = 1; level <= 300 && !saidAtStart; ++level) {
        store->SetInt("Level", level);
        store->SetInt("Coin", level * 40);
        store->EndFrame();
        if (store->holdsUnsavedWrites()) lost = true;
      }
    }
    ::umount2(disk.c_str(), MNT_DETACH);
    EXPECT_FALSE(lost) << freeKb << " KB free: a level end was not saved";
    if (saidAtStart) {
      EXPECT_EQ(Notices::Take(), std::optional<std::string>("progress cannot be saved: the disk is full"))
          << freeKb << " KB free";
    }
  }
}

// A game killed just as its log was restarted leaves a -wal of only a header beside a -shm
// that still counts frames: a look reads the file at once (a reader that may not write the
// -shm would otherwise wait seconds for an index that never settles).
TEST(StoreLook, AHeaderOnlyLogBesideAStaleShmIsReadAtOnce) {
  TempDir dir;
  const fs::path file = dir / "prefs.db";
  WriteKilledStore(file, {{"Level", 18}, {"Coin", 3391}});
  ASSERT_TRUE(fs::exists(file.string() + "-shm"));
  fs::resize_file(file.string() + "-wal", 32);
  const auto before = std::chrono::steady_clock::now();
  std::string error;
  const auto read = Store::ReadFile(file, error);
  ASSERT_TRUE(read.has_value()) << error;
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5)) << "a hang guard";
  EXPECT_TRUE(FilesContaining(dir.path(), "corrupt").empty());
}

}  // namespace
}  // namespace df
