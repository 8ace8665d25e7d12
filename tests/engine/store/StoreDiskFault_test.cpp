// The store when the disk misbehaves: files that may not grow, a full disk (a real small
// tmpfs where one can be mounted), read-only files and mounts, two first runs at once, and a
// look at the file that must change nothing. Intact progress is never lost or moved aside.

#include "engine/store/Store.h"
#include "engine/store/WalFile.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/core/Log.h"
#include "engine/core/Notices.h"
#include "tests/EngineHost.h"
#include "tests/engine/store/StoreTestKit.h"
#include "tests/engine/store/TempDir.h"

namespace df {
namespace {

namespace fs = std::filesystem;
using Values = test::StoreValues;
using test::FilesContaining;
using test::ReadBytes;
using test::ReadFileDirectly;
using test::RunInChild;
using test::TempDir;

constexpr const char* kDiskFull = "progress cannot be saved: the disk is full";
constexpr const char* kReadOnly = "progress will not be kept: the store is read-only";

// Every message on the notice board, taken off it.
std::vector<std::string> TakeNotices() {
  std::vector<std::string> all;
  while (auto message = Notices::Take()) all.push_back(*message);
  return all;
}

// Ends frames without writes until the store has written what it held, or `seconds` passed.
bool EndFramesUntilSaved(Store& store, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  do {
    store.EndFrame();
    if (!store.holdsUnsavedWrites()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

// A file size limit for this process: writes past it fail (EFBIG) instead of raising SIGXFSZ.
void LimitFileSize(rlim_t bytes) {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

void LiftFileSizeLimit() {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = limit.rlim_max;
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

// A game writes a little every level for a long time: the WAL must not grow with the number of
// commits, or a small disk stops taking them. Here no file may pass 128 KB; SQLite's default
// WAL would reach it after about 30 commits.
TEST(StoreDiskFault, KeepsCommittingWhenNoFileMayPass128KB) {
  TempDir dir;
  const auto file = dir / "prefs.db";
  const int code = RunInChild([&] {
    LimitFileSize(128 * 1024);
    auto store = Store::Open(file);
    const int errorsBefore = Log::ErrorCount();
    for (int frame = 1; frame <= 400; ++frame) {
      store->SetInt("Level", frame);
      store->SetInt("Coin", frame * 3);
      store->Flush();  // one commit per frame
      if (store->holdsUnsavedWrites()) return 10;
    }
    if (Log::ErrorCount() != errorsBefore) return 11;
    if (ReadFileDirectly(file) != Values{{"Coin", 1200}, {"Level", 400}}) return 12;
    return 0;
  });
  EXPECT_EQ(code, 0) << "10: a commit failed, 11: an error was logged, 12: the file is behind";
}

// Writes that fail are held and tried again on later frames, without a Flush and without new
// writes; the player is told once, however many attempts fail.
TEST(StoreDiskFault, HeldWritesLandOnALaterFrameOnceFilesMayGrowAgain) {
  TempDir dir;
  const auto file = dir / "prefs.db";
  const int code = RunInChild([&] {
    const df::test::ContextHost host;  // no notices from an earlier test
    auto store = Store::Open(file, Store::Options{.retrySeconds = 0.001});
    store->SetInt("small", 1);
    store->Flush();
    LimitFileSize(64 * 1024);
    const int errorsBefore = Log::ErrorCount();
    const std::string big(500, 'k');
    for (int frame = 0; frame < 20; ++frame) {
      for (int k = 0; k < 100; ++k) store->SetInt(big + std::to_string(k), frame);
      store->EndFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    store->Flush();
    if (!store->holdsUnsavedWrites()) return 10;
    if (Log::ErrorCount() != errorsBefore + 1) return 11;
    if (TakeNotices().size() != 1) return 12;

    LiftFileSizeLimit();
    const std::uint64_t framesWritten = store->framesWritten();
    if (!EndFramesUntilSaved(*store, 5.0)) return 13;
    if (ReadFileDirectly(file) != store->All()) return 14;
    if (Log::ErrorCount() != errorsBefore + 1 || !Notices::Empty()) return 15;
    // A platform that copies the file elsewhere when it changed must see this change too.
    if (store->framesWritten() == framesWritten) return 16;
    return 0;
  });
  EXPECT_EQ(code, 0) << "10: nothing held, 11: not logged exactly once, 12: not told once on "
                        "screen, 13: never saved, 14: the file differs from memory, 15: said "
                        "again, 16: the landing of held writes went unnoticed";
}

// Without a writer thread, EndFrame itself commits: the frame is in the file when it returns.
TEST(StoreDiskFault, WithoutAWriterThreadEndFrameCommits) {
  TempDir dir;
  const auto file = dir / "prefs.db";
  auto store = Store::Open(file, Store::Options{.backgroundWriter = false});
  ASSERT_TRUE(store->isPersistent());
  for (int frame = 1; frame <= 5; ++frame) {
    store->SetInt("Level", frame);
    store->SetInt("Coin", frame * 10);
    store->EndFrame();
    EXPECT_EQ(ReadFileDirectly(file), (Values{{"Coin", frame * 10}, {"Level", frame}}));
  }
}

// Starting with a disk so full that the store cannot even set up its shared-memory file: the
// saved progress is read and kept, never moved aside as broken.
TEST(StoreDiskFault, AFullDiskAtStartReadsTheStoreAndMovesNothing) {
  TempDir dir;
  const auto file = dir / "prefs.db";
  {
    auto store = Store::Open(file);
    store->SetInt("Level", 7);
  }
  const std::string bytes = ReadBytes(file);
  const int code = RunInChild([&] {
    const df::test::ContextHost host;  // no notices from an earlier test
    LimitFileSize(4096);  // the database fits; its -shm (32 KB) does not
    auto store = Store::Open(file);
    if (store->GetInt("Level") != 7) return 10;
    if (!FilesContaining(dir.path(), "corrupt").empty()) return 11;
    store->SetInt("Level", 8);
    store->Flush();
    if (!store->holdsUnsavedWrites()) return 12;
    if (TakeNotices().empty()) return 13;
    return 0;
  });
  EXPECT_EQ(code, 0) << "10: progress lost, 11: moved aside, 12: claims to have saved, "
                        "13: the player was not told";
  EXPECT_TRUE(ReadBytes(file) == bytes) << "the store file changed";
  EXPECT_EQ(Store::Open(file)->GetInt("Level"), 7);
}

// `copies` copies of the game started at the same moment on an empty folder, `rounds` times:
// each writes its own key, and all must save without an error.
void FirstRunsAtOnceAllSave(int copies, int rounds) {
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir dir;
    const auto file = dir / "prefs.db";
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> runs;
    Values all;
    for (int run = 0; run < copies; ++run) {
      all["run" + std::to_string(run)] = 1;
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        ::close(gate[1]);
        char go = 0;
        if (::read(gate[0], &go, 1) < 0) ::_exit(20);  // returns at the close: end of file
        const int errorsBefore = Log::ErrorCount();
        auto store = Store::Open(file);
        store->SetInt("run" + std::to_string(run), 1);
        const bool persistent = store->isPersistent();
        store.reset();
        ::_exit(!persistent ? 10 : Log::ErrorCount() != errorsBefore ? 11 : 0);
      }
      runs.push_back(pid);
    }
    ::close(gate[0]);
    ::close(gate[1]);  // all readers wake at once
    for (const pid_t pid : runs) {
      int status = 0;
      ::waitpid(pid, &status, 0);
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 0) << "10: fell back to memory, 11: logged an error";
    }
    EXPECT_EQ(Store::Open(file)->All(), all);
  }
}

// Two copies of the game started at the same moment on an empty folder: both must save.
TEST(StoreDiskFault, TwoFirstRunsAtOnceBothSave) { FirstRunsAtOnceAllSave(2, 25); }

// Five, then ten copies at once: more of them meet each step of setting up the store.
TEST(StoreDiskFault, ManyFirstRunsAtOnceAllSave) {
  for (const int copies : {5, 10}) {
    SCOPED_TRACE(std::to_string(copies) + " copies");
    FirstRunsAtOnceAllSave(copies, 5);
  }
}

// A second copy of the game opens the store, saves and quits while the first still runs. The
// first keeps its hold on the store throughout, so the second's quitting leaves the log in
// place: what the first saves afterwards is there for the next start even when the first is
// then killed.
TEST(StoreDiskFault, ACopyQuittingBesideARunningOneLeavesItsSavesInPlace) {
  TempDir dir;
  const auto file = dir / "prefs.db";
  Store::Open(file)->SetInt("Level", 1);
  int toParent[2], toChild[2];
  ASSERT_EQ(::pipe(toParent), 0);
  ASSERT_EQ(::pipe(toChild), 0);
  // Both copies are children: a process must not fork while it has the store open.
  const pid_t running = ::fork();
  ASSERT_GE(running, 0);
  if (running == 0) {
    auto store = Store::Open(file);
    char byte = 1;
    if (::write(toParent[1], &byte, 1) != 1 || ::read(toChild[0], &byte, 1) != 1) ::_exit(20);
    store->SetInt("Level", 3);
    store->Flush();
    if (::write(toParent[1], &byte, 1) != 1) ::_exit(21);
    for (;;) ::pause();  // killed, as a crash would end it
  }
  char byte = 0;
  ASSERT_EQ(::read(toParent[0], &byte, 1), 1);
  EXPECT_EQ(RunInChild([&] {
              Store::Open(file)->SetInt("Coin", 5);
              return 0;
            }),
            0);
  ASSERT_EQ(::write(toChild[1], &byte, 1), 1);
  EXPECT_EQ(::read(toParent[0], &byte, 1), 1);
  ::kill(running, SIGKILL);
  ::waitpid(running, nullptr, 0);
  for (const int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) ::close(fd);
  EXPECT_EQ(Store::Open(file)->All(), (Values{{"Coin", 5}, {"Level", 3}}));
}

// Runs a check on the store file it is given; returns a child's exit code.
using FileCheck = std::function<int(const fs::path& file)>;

// The ways a store can be readable but not writable.
struct ReadOnlyPlace {
  const char* name;
  // Makes dir/prefs.db read-only in its own way and runs `check` on it, in a child. Returns
  // nothing when that cannot be done on this machine.
  std::function<std::optional<int>(const fs::path& dir, const FileCheck& check)> run;
};

void PrintTo(const ReadOnlyPlace& c, std::ostream* out) { *out << c.name; }

constexpr uid_t kNobody = 65534;

// The file is read-only for the player (root reads and writes anything, so a root test drops
// to an ordinary user in a child).
std::optional<int> ReadOnlyFile(const fs::path& dir, const FileCheck& check) {
  const fs::path file = dir / "prefs.db";
  ::chmod(file.c_str(), 0444);
  if (::geteuid() != 0) return RunInChild([&] { return check(file); });
  if (::chown(dir.c_str(), kNobody, kNobody) != 0 || ::chown(file.c_str(), kNobody, kNobody) != 0) {
    return std::nullopt;
  }
  return RunInChild([&] {
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) return 90;
    return check(file);
  });
}

// The folder sits on a file system mounted read-only (needs root to mount).
std::optional<int> ReadOnlyMount(const fs::path& dir, const FileCheck& check) {
  if (::geteuid() != 0) return std::nullopt;
  const fs::path mount = dir.string() + "-ro";
  fs::create_directory(mount);
  if (::mount(dir.c_str(), mount.c_str(), nullptr, MS_BIND, nullptr) != 0) return std::nullopt;
  std::optional<int> code;
  if (::mount(nullptr, mount.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0) {
    code = RunInChild([&] { return check(mount / "prefs.db"); });
  }
  ::umount(mount.c_str());
  fs::remove(mount);
  return code;
}

class StoreReadOnly : public testing::TestWithParam<ReadOnlyPlace> {};

TEST_P(StoreReadOnly, ShowsTheSavedProgressHoldsWritesAndSaysSo) {
  TempDir dir;
  {
    auto store = Store::Open(dir / "prefs.db");
    store->SetInt("Level", 5);
    store->SetInt("Coin", 120);
  }
  const std::string bytes = ReadBytes(dir / "prefs.db");
  const std::optional<int> code = GetParam().run(dir.path(), [&](const fs::path& file) {
    const df::test::ContextHost host;  // no notices from an earlier test
    const int errorsBefore = Log::ErrorCount();
    auto store = Store::Open(file);
    if (store->All() != Values{{"Coin", 120}, {"Level", 5}}) return 10;
    if (Log::ErrorCount() != errorsBefore + 1) return 11;
    if (TakeNotices() != std::vector<std::string>{kReadOnly}) return 12;
    store->SetInt("Level", 6);
    store->Flush();
    if (!store->holdsUnsavedWrites() || store->GetInt("Level") != 6) return 13;
    store.reset();
    if (!Notices::Empty()) return 14;
    return 0;
  });
  if (!code) GTEST_SKIP() << "cannot set up " << GetParam().name << " here";
  EXPECT_EQ(*code, 0) << "10: saved progress not read, 11: not logged once, 12: not told once "
                         "that progress will not be kept, 13: the write was lost or claimed "
                         "saved, 14: told again";
  EXPECT_TRUE(FilesContaining(dir.path(), "corrupt").empty()) << "an intact store was moved";
  EXPECT_TRUE(ReadBytes(dir / "prefs.db") == bytes) << "the store file changed";
}

INSTANTIATE_TEST_SUITE_P(StoreDiskFault, StoreReadOnly,
                         testing::Values(ReadOnlyPlace{"ReadOnlyFile", ReadOnlyFile},
                                         ReadOnlyPlace{"ReadOnlyMount", ReadOnlyMount}),
                         [](const testing::TestParamInfo<ReadOnlyPlace>& info) {
                           return std::string(info.param.name);
                         });

// A real disk that fills up: a 256 KB tmpfs (needs root to mount; skipped elsewhere, where the
// file-size tests above stand in for it).
class StoreOnASmallDisk : public testing::Test, protected df::test::ContextHost {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    disk_ = dir_ / "disk";
    fs::create_directory(disk_);
    if (::mount("tmpfs", disk_.c_str(), "tmpfs", 0, "size=256k") != 0) {
      GTEST_SKIP() << "cannot mount a tmpfs here";
    }
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) ::umount2(disk_.c_str(), MNT_DETACH);
  }

  // Writes a filler file until the disk is full.
  void Fill() {
    const int fd = ::open((disk_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
  }
  void Unfill() { fs::remove(disk_ / "filler"); }

  TempDir dir_;
  fs::path disk_;
  bool mounted_ = false;
};

TEST_F(StoreOnASmallDisk, HundredsOfLevelEndsFitInIt) {
  const fs::path file = disk_ / "prefs.db";
  const int errorsBefore = Log::ErrorCount();
  {
    auto store = Store::Open(file);
    for (int level = 1; level <= 500; ++level) {
      store->SetInt("Level", level + 1);
      store->SetInt("Session", level);
      store->SetInt("Coin", level * 40);
      store->Flush();
    }
  }
  EXPECT_EQ(Log::ErrorCount(), errorsBefore);
  EXPECT_EQ(ReadFileDirectly(file), (Values{{"Coin", 20000}, {"Level", 501}, {"Session", 500}}));
}

TEST_F(StoreOnASmallDisk, FillingUpHoldsWritesSaysSoOnceAndCatchesUpWhenThereIsRoom) {
  const fs::path file = disk_ / "prefs.db";
  // The table must grow past the room the store claimed when it was made, and still fit
  // once the filler is gone.
  ASSERT_EQ(::mount("tmpfs", disk_.c_str(), "tmpfs", MS_REMOUNT, "size=1m"), 0);
  auto store = Store::Open(file, Store::Options{.retrySeconds = 0.001});
  store->SetInt("Level", 2);
  store->Flush();
  Fill();
  const int errorsBefore = Log::ErrorCount();
  for (int level = 3; level < 120; ++level) {
    store->SetInt("Level", level);
    store->SetInt(std::string(1000, 'p') + std::to_string(level), level);
    store->EndFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  store->Flush();
  EXPECT_TRUE(store->holdsUnsavedWrites());
  EXPECT_EQ(Log::ErrorCount(), errorsBefore + 1);
  EXPECT_EQ(TakeNotices(), std::vector<std::string>{kDiskFull});

  Unfill();
  EXPECT_TRUE(EndFramesUntilSaved(*store, 5.0));
  EXPECT_TRUE(ReadFileDirectly(file) == store->All()) << "the file differs from memory";
  EXPECT_EQ(Log::ErrorCount(), errorsBefore + 1);
}

// A new store on a disk without room for it says so at the start, and once there is room it is
// made whole: its values land and it claims its room (free pages in the file), as a store
// made on a roomy disk does, so that a disk filling up later cannot wedge it.
TEST_F(StoreOnASmallDisk, ANewStoreWithoutRoomIsMadeWholeOnceThereIsRoom) {
  const fs::path file = disk_ / "prefs.db";
  test::WriteBytes(disk_ / "filler", std::string(fs::space(disk_).available - 24 * 1024, 'x'));
  {
    auto store = Store::Open(file, Store::Options{.retrySeconds = 0.001});
    EXPECT_TRUE(store->holdsUnsavedWrites());
    EXPECT_EQ(TakeNotices(), std::vector<std::string>{kDiskFull});
    store->SetInt("Level", 2);
    store->EndFrame();
    Unfill();
    store->Flush();  // tries at once
    EXPECT_FALSE(store->holdsUnsavedWrites());
  }
  EXPECT_EQ(ReadFileDirectly(file), (Values{{"Level", 2}}));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* count = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA freelist_count", -1, &count, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  EXPECT_GT(sqlite3_column_int(count, 0), 0) << "the store claimed no room";
  sqlite3_finalize(count);
  sqlite3_close(db);
}

TEST_F(StoreOnASmallDisk, AFullDiskAtStartKeepsTheStoreAndSavesOnceThereIsRoom) {
  const fs::path file = disk_ / "prefs.db";
  {
    auto store = Store::Open(file);
    store->SetInt("Level", 9);
  }
  Fill();
  auto store = Store::Open(file, Store::Options{.retrySeconds = 0.001});
  EXPECT_EQ(store->GetInt("Level"), 9);
  EXPECT_TRUE(FilesContaining(disk_, "corrupt").empty());
  store->SetInt("Level", 10);
  for (int i = 0; i < 30; ++i) store->SetInt(std::string(300, 'q') + std::to_string(i), i);
  store->Flush();
  EXPECT_TRUE(store->holdsUnsavedWrites());
  EXPECT_EQ(TakeNotices(), std::vector<std::string>{kDiskFull});

  Unfill();
  EXPECT_TRUE(EndFramesUntilSaved(*store, 5.0));
  const Values expected = store->All();
  store.reset();
  EXPECT_TRUE(Store::Open(file)->All() == expected) << "the held writes did not all land";
}

// A look at the store (for a tool) creates, changes and moves nothing, in any state the game
// can leave the folder in.
struct FolderState {
  const char* name;
  // Leaves `dir` as the case says; returns what a look must read (nothing: an error).
  std::function<std::optional<Values>(const fs::path& dir)> prepare;
};

void PrintTo(const FolderState& c, std::ostream* out) { *out << c.name; }

class StoreLook : public testing::TestWithParam<FolderState> {};

// Every file in `dir` with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    files[entry.path().filename().string()] = ReadBytes(entry.path());
  }
  return files;
}

TEST_P(StoreLook, ReadsWithoutChangingTheFolder) {
  TempDir dir;
  const std::optional<Values> expected = GetParam().prepare(dir.path());
  const auto before = Snapshot(dir.path());
  std::string error;
  const auto read = Store::ReadFile(dir / "prefs.db", error);
  EXPECT_EQ(read.has_value(), expected.has_value()) << error;
  if (read && expected) {
    EXPECT_EQ(*read, *expected);
  }
  if (!expected) {
    EXPECT_NE(error.find((dir / "prefs.db").string()), std::string::npos) << error;
  }
  EXPECT_TRUE(Snapshot(dir.path()) == before) << "the folder changed";
}

INSTANTIATE_TEST_SUITE_P(
    StoreDiskFault, StoreLook,
    testing::Values(
        FolderState{"NoStore", [](const fs::path&) { return std::optional<Values>(Values{}); }},
        FolderState{"ClosedStore",
                    [](const fs::path& dir) {
                      Store::Open(dir / "prefs.db")->SetInt("Level", 4);
                      return std::optional<Values>(Values{{"Level", 4}});
                    }},
        // A killed game leaves its last commits in the -wal, beside the -shm.
        FolderState{"KilledStore",
                    [](const fs::path& dir) {
                      RunInChild([&] {
                        auto store = Store::Open(dir / "prefs.db");
                        store->SetInt("Level", 3);
                        store->Flush();
                        store->SetInt("Level", 4);
                        store->Flush();
                        ::_exit(0);  // no close: the -wal keeps the commits
                        return 0;
                      });
                      return std::optional<Values>(Values{{"Level", 4}});
                    }},
        FolderState{"BrokenStore",
                    [](const fs::path& dir) {
                      test::WriteBytes(dir / "prefs.db", std::string(4096, '\x5a'));
                      return std::optional<Values>();
                    }}),
    [](const testing::TestParamInfo<FolderState>& info) { return std::string(info.param.name); });

// A store that cannot be read where it lies (here another connection holds it exclusively,
// standing in for a -shm that a game killed at the wrong moment left needing a rebuild; it
// stamps the store's id into its commit as the game does) is
// read from a private copy of the file and its -wal, with the commits in the -wal, and the
// folder is left as it was.
TEST(StoreLookElsewhere, ReadsAPrivateCopyWhenTheFileCannotBeReadInPlace) {
  TempDir dir;
  const fs::path file = dir / "prefs.db";
  Store::Open(file)->SetInt("Level", 4);
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder,
                         ("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; "
                          "PRAGMA locking_mode=EXCLUSIVE; BEGIN; "
                          "INSERT OR REPLACE INTO prefs VALUES ('Level', 7); PRAGMA user_version=" +
                          std::to_string(StoreIdInFile(file)) + "; COMMIT")
                             .c_str(),
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  const auto before = Snapshot(dir.path());
  std::string error;
  const auto read = Store::ReadFile(file, error);
  ASSERT_TRUE(read.has_value()) << error;
  EXPECT_EQ(*read, (Values{{"Level", 7}}));
  EXPECT_TRUE(Snapshot(dir.path()) == before) << "the folder changed";
  sqlite3_close(holder);
}

}  // namespace
}  // namespace df
