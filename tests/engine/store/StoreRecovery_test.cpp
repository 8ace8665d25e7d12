// Broken store files and unusable folders: the game must start on defaults, keep the broken
// file for a post-mortem, and say which file it was.

#include "engine/store/Store.h"

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "tests/engine/store/TempDir.h"

namespace df {
namespace {

namespace fs = std::filesystem;
using test::FilesContaining;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

std::string RandomBytes(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// A real store file with enough rows to span many pages, closed cleanly (no -wal left).
void WriteManyRows(const fs::path& file) {
  auto store = Store::Open(file);
  for (int i = 0; i < 3000; ++i) store->SetInt("key number " + std::to_string(i), i);
}

void ExecRaw(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// Opens the store with a trace running and returns the `log` messages of the error level.
std::vector<std::string> OpenAndCollectErrors(const fs::path& file, const fs::path& trace,
                                              std::unique_ptr<Store>& store) {
  EXPECT_TRUE(Trace::Open(trace.string()));
  store = Store::Open(file);
  Trace::Close();
  std::vector<std::string> errors;
  std::istringstream lines(ReadBytes(trace));
  for (std::string line; std::getline(lines, line);) {
    const auto event = nlohmann::json::parse(line);
    if (event["ev"] == "log" && event["level"] == "error") errors.push_back(event["message"]);
  }
  return errors;
}

struct BrokenFile {
  const char* name;
  // Breaks the store file at the given path (and may leave files beside it).
  std::function<void(const fs::path&)> breakFile;
};

void PrintTo(const BrokenFile& c, std::ostream* out) { *out << c.name; }

class StoreBrokenFile : public testing::TestWithParam<BrokenFile> {};

TEST_P(StoreBrokenFile, IsMovedAsideAndAFreshStoreStarts) {
  TempDir dir;
  const auto file = dir / "prefs.db";
  GetParam().breakFile(file);
  const std::string brokenBytes = ReadBytes(file);
  const bool hadWal = fs::exists(file.string() + "-wal");
  const std::string brokenWal = hadWal ? ReadBytes(file.string() + "-wal") : "";

  std::unique_ptr<Store> store;
  const auto errors = OpenAndCollectErrors(file, dir / "trace.jsonl", store);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];

  // The game starts on defaults, on a fresh file that works.
  EXPECT_TRUE(store->isPersistent());
  EXPECT_TRUE(store->All().empty());
  EXPECT_EQ(store->GetInt("key number 7", -1), -1);
  store->SetInt("Level", 3);
  store.reset();

  // The broken file is kept, byte for byte, under the name the log gave; so is its -wal.
  const auto aside = FilesContaining(dir.path(), "prefs.db.corrupt-");
  ASSERT_FALSE(aside.empty());
  const fs::path& asideFile = aside.front();  // sorted: the name without a suffix comes first
  EXPECT_NE(errors[0].find(asideFile.string()), std::string::npos) << errors[0];
  // (compared as booleans: a failure should not print kilobytes of page dumps)
  EXPECT_TRUE(ReadBytes(asideFile) == brokenBytes) << "the broken file was changed";
  if (hadWal) {
    EXPECT_TRUE(ReadBytes(asideFile.string() + "-wal") == brokenWal) << "the -wal was changed";
  }

  // The fresh file reopens cleanly.
  const int errorsBefore = Log::ErrorCount();
  auto reopened = Store::Open(file);
  EXPECT_EQ(Log::ErrorCount(), errorsBefore);
  EXPECT_EQ(reopened->GetInt("Level"), 3);
  EXPECT_EQ(FilesContaining(dir.path(), "corrupt").size(), aside.size());
}

INSTANTIATE_TEST_SUITE_P(
    Store, StoreBrokenFile,
    testing::Values(
        BrokenFile{"GarbageBytes",
                   [](const fs::path& file) {
                     WriteBytes(file, RandomBytes(8192, 1));
                     WriteBytes(file.string() + "-wal", RandomBytes(500, 2));
                   }},
        BrokenFile{"TextFile",
                   [](const fs::path& file) { WriteBytes(file, "Level=3\nCoin=10\n"); }},
        BrokenFile{"TruncatedDatabase",
                   [](const fs::path& file) {
                     WriteManyRows(file);
                     fs::resize_file(file, fs::file_size(file) * 3 / 5);
                   }},
        BrokenFile{"DamagedPages",
                   [](const fs::path& file) {
                     WriteManyRows(file);
                     std::string bytes = ReadBytes(file);
                     // Keep the 100-byte header valid; scramble pages in the middle.
                     const std::string noise = RandomBytes(bytes.size() / 4, 3);
                     bytes.replace(bytes.size() / 2, noise.size(), noise);
                     WriteBytes(file, bytes);
                   }},
        BrokenFile{"WrongTableShape",
                   [](const fs::path& file) {
                     ExecRaw(file,
                             "CREATE TABLE prefs (key TEXT, value TEXT, extra BLOB);"
                             "INSERT INTO prefs VALUES ('Level', 'three', NULL);");
                   }},
        BrokenFile{"KeyNotThePrimaryKey", [](const fs::path& file) {
                     ExecRaw(file, "CREATE TABLE prefs (key TEXT, value INTEGER)");
                   }}),
    [](const testing::TestParamInfo<BrokenFile>& info) { return std::string(info.param.name); });

// A well-formed file with a row the game could not have written: that key reads its default,
// the rest loads, and the file is kept.
TEST(Store, SkipsRowsThatAreNotInt32) {
  TempDir dir;
  const auto file = dir / "prefs.db";
  { auto store = Store::Open(file); }
  ExecRaw(file,
          "INSERT INTO prefs VALUES ('Coin', 7), ('Text', 'abc'), ('Big', 4294967296),"
          "('Real', 1.5)");
  const int errorsBefore = Log::ErrorCount();
  auto store = Store::Open(file);
  EXPECT_EQ(Log::ErrorCount(), errorsBefore + 3);
  EXPECT_EQ(store->All(), (std::map<std::string, std::int32_t>{{"Coin", 7}}));
  EXPECT_TRUE(FilesContaining(dir.path(), "corrupt").empty());
  store->SetInt("Big", 1);  // a write replaces the bad row
  store.reset();
  EXPECT_EQ(Store::Open(file)->GetInt("Big"), 1);
}

// An empty file is what a crash right after creating the store leaves; it is a valid, empty
// database, not a broken one.
TEST(Store, OpensAnEmptyFileAsAnEmptyStore) {
  TempDir dir;
  const auto file = dir / "prefs.db";
  WriteBytes(file, "");
  const int errorsBefore = Log::ErrorCount();
  auto store = Store::Open(file);
  EXPECT_EQ(Log::ErrorCount(), errorsBefore);
  EXPECT_TRUE(store->isPersistent());
  EXPECT_TRUE(FilesContaining(dir.path(), "corrupt").empty());
}

struct UnusablePlace {
  const char* name;
  // Returns the store file to open inside `dir`, after making its place unusable.
  std::function<fs::path(const fs::path& dir)> prepare;
  bool needsPermissions;  // permissions do not stop root
};

void PrintTo(const UnusablePlace& c, std::ostream* out) { *out << c.name; }

class StoreUnusablePlace : public testing::TestWithParam<UnusablePlace> {};

TEST_P(StoreUnusablePlace, RunsInMemoryAndSaysSo) {
  if (GetParam().needsPermissions && ::geteuid() == 0) GTEST_SKIP() << "root ignores permissions";
  TempDir dir;
  const fs::path file = GetParam().prepare(dir.path());
  const int errorsBefore = Log::ErrorCount();
  auto store = Store::Open(file);
  EXPECT_EQ(Log::ErrorCount(), errorsBefore + 1);
  EXPECT_FALSE(store->isPersistent());
  store->SetInt("Coin", 4);
  store->EndFrame();
  store->Flush();
  EXPECT_EQ(store->GetInt("Coin"), 4);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(FilesContaining(dir.path(), "corrupt").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Store, StoreUnusablePlace,
    testing::Values(UnusablePlace{"MissingFolder",
                                  [](const fs::path& dir) { return dir / "gone" / "prefs.db"; },
                                  false},
                    UnusablePlace{"FileInPlaceOfTheFolder",
                                  [](const fs::path& dir) {
                                    WriteBytes(dir / "data", "not a folder");
                                    return dir / "data" / "prefs.db";
                                  },
                                  false},
                    UnusablePlace{"ReadOnlyFolder",
                                  [](const fs::path& dir) {
                                    fs::create_directory(dir / "ro");
                                    fs::permissions(dir / "ro", fs::perms::owner_read |
                                                                    fs::perms::owner_exec);
                                    return dir / "ro" / "prefs.db";
                                  },
                                  true}),
    [](const testing::TestParamInfo<UnusablePlace>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace df
