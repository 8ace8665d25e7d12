// The store's values, defaults, frames and writer, against real files.

#include "engine/store/Store.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "tests/engine/store/StoreTestKit.h"
#include "tests/engine/store/TempDir.h"

namespace df {
namespace {

using Values = test::StoreValues;
using test::ReadFileDirectly;
using test::RunInChild;
using test::TempDir;

TEST(Store, KeepsValuesAcrossReopen) {
  TempDir dir;
  const auto file = dir / "prefs.db";
  const Values written = {
      {"Level", 12},
      {"Coin", 0},
      {"Min", std::numeric_limits<std::int32_t>::min()},
      {"Max", std::numeric_limits<std::int32_t>::max()},
      {"Negative", -1},
      {"", 5},
      {"it's \"quoted\"", 6},
      {"ключ 🔑", 7},
      {std::string(300, 'k'), 8},
  };
  {
    auto store = Store::Open(file);
    ASSERT_TRUE(store->isPersistent());
    for (const auto& [key, value] : written) store->SetInt(key, value);
    // No EndFrame and no Flush: closing the store must hand over and commit the open frame.
  }
  auto reopened = Store::Open(file);
  EXPECT_EQ(reopened->All(), written);
  EXPECT_EQ(ReadFileDirectly(file), written);
}

TEST(Store, ReadsDefaultsForAbsentKeys) {
  TempDir dir;
  for (const auto& file : {std::filesystem::path(), dir / "prefs.db"}) {
    SCOPED_TRACE(file.empty() ? "in memory" : "in a file");
    auto store = Store::Open(file);
    EXPECT_EQ(store->GetInt("Level", 1), 1);
    EXPECT_EQ(store->GetInt("Level"), 0);
    EXPECT_FALSE(store->HasKey("Level"));

    store->SetInt("Level", 0);  // a stored 0 is a value, not an absent key
    EXPECT_TRUE(store->HasKey("Level"));
    EXPECT_EQ(store->GetInt("Level", 1), 0);

    store->DeleteKey("Level");
    EXPECT_FALSE(store->HasKey("Level"));
    EXPECT_EQ(store->GetInt("Level", 1), 1);
    store->DeleteKey("Level");  // deleting an absent key is harmless
    store->Flush();
  }
}

TEST(Store, InMemoryStoreLeavesNoFile) {
  TempDir dir;
  auto store = Store::Open({});
  EXPECT_FALSE(store->isPersistent());
  EXPECT_TRUE(store->file().empty());
  store->SetInt("Coin", 3);
  store->EndFrame();
  store->Flush();
  EXPECT_EQ(store->GetInt("Coin"), 3);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// A script of frames: "a=1 b=2 | -a | ! c=3" sets a and b, ends the frame, deletes a, ends the
// frame, then deletes every key and sets c. The last frame is left open for the close to flush.
void RunScript(Store& store, const std::string& script) {
  std::istringstream words(script);
  for (std::string word; words >> word;) {
    if (word == "|") {
      store.EndFrame();
    } else if (word == "!") {
      store.DeleteAll();
    } else if (word[0] == '-') {
      store.DeleteKey(word.substr(1));
    } else {
      const auto eq = word.find('=');
      store.SetInt(word.substr(0, eq), std::stoi(word.substr(eq + 1)));
    }
  }
}

struct ScriptCase {
  const char* name;
  const char* script;
  Values expected;
};

void PrintTo(const ScriptCase& c, std::ostream* out) { *out << c.script; }

class StoreScript : public testing::TestWithParam<ScriptCase> {};

TEST_P(StoreScript, MemoryAndFileAgreeAfterReopen) {
  TempDir dir;
  const auto file = dir / "prefs.db";
  Values inMemory;
  {
    auto store = Store::Open(file);
    RunScript(*store, GetParam().script);
    inMemory = store->All();
  }
  EXPECT_EQ(inMemory, GetParam().expected);
  EXPECT_EQ(Store::Open(file)->All(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Store, StoreScript,
    testing::Values(
        ScriptCase{"LastWriteOfAFrameWins", "a=1 a=2 a=3", {{"a", 3}}},
        ScriptCase{"KeyWrittenEveryFrame", "a=1 | a=2 | a=3", {{"a", 3}}},
        ScriptCase{"SetThenDeleteInOneFrame", "a=1 -a b=2", {{"b", 2}}},
        ScriptCase{"DeleteThenSetInOneFrame", "a=1 | -a a=3", {{"a", 3}}},
        ScriptCase{"DeleteAcrossFrames", "a=1 b=2 | -a", {{"b", 2}}},
        ScriptCase{"DeleteAllThenSetInOneFrame", "a=1 b=2 | ! c=3", {{"c", 3}}},
        ScriptCase{"SetThenDeleteAllInOneFrame", "a=1 | b=2 !", {}},
        ScriptCase{"SameValueBackAfterADelete", "a=5 | -a a=5", {{"a", 5}}},
        ScriptCase{"SameValueBackAfterDeleteAll", "a=5 | ! a=5", {{"a", 5}}},
        ScriptCase{"ValueChangedAndChangedBack", "a=5 | a=6 a=5 | b=1", {{"a", 5}, {"b", 1}}},
        ScriptCase{"EmptyFrames", "| | a=1 | | |", {{"a", 1}}}),
    [](const testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });

// Many small frames in quick succession, so the writer falls behind and merges frames; whatever
// it merges, the file must end up with exactly what memory holds.
TEST(Store, MergedFramesMatchMemory) {
  TempDir dir;
  const auto file = dir / "prefs.db";
  std::mt19937 random(1234);
  Values inMemory;
  {
    auto store = Store::Open(file);
    for (int frame = 0; frame < 2000; ++frame) {
      const int writes = static_cast<int>(random() % 4);
      for (int i = 0; i < writes; ++i) {
        const std::string key = "k" + std::to_string(random() % 12);
        switch (random() % 10) {
          case 0: store->DeleteKey(key); break;
          case 1: if (random() % 20 == 0) store->DeleteAll(); break;
          default: store->SetInt(key, static_cast<std::int32_t>(random() % 100)); break;
        }
      }
      store->EndFrame();
      if (frame % 500 == 499) {
        store->Flush();
        EXPECT_EQ(ReadFileDirectly(file), store->All()) << "after frame " << frame;
      }
    }
    inMemory = store->All();
  }
  EXPECT_FALSE(inMemory.empty());
  EXPECT_EQ(Store::Open(file)->All(), inMemory);
}

TEST(Store, WritesNothingBeforeTheFrameEnds) {
  TempDir dir;
  const auto file = dir / "prefs.db";
  auto store = Store::Open(file);
  for (int i = 0; i < 10; ++i) store->SetInt("k" + std::to_string(i), 1);
  store->EndFrame();
  store->Flush();
  for (int i = 0; i < 10; ++i) store->SetInt("k" + std::to_string(i), 2);
  // Half a frame must never reach the file, however long the frame takes.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  Values before = ReadFileDirectly(file);
  EXPECT_EQ(before.size(), 10u);
  for (const auto& [key, value] : before) EXPECT_EQ(value, 1) << key;

  store->EndFrame();
  store->Flush();
  for (const auto& [key, value] : ReadFileDirectly(file)) EXPECT_EQ(value, 2) << key;
}

// A second connection reads the file over and over while frames of 100 keys are committed;
// every snapshot it sees must be one whole frame: all keys, all with the same frame number.
TEST(Store, CommitsAFrameAtomically) {
  TempDir dir;
  const auto file = dir / "prefs.db";
  constexpr int kKeys = 100;
  auto store = Store::Open(file);
  store->Flush();  // the table exists before the reader starts

  std::atomic<bool> stop{false};
  std::atomic<int> framesSeen{0};
  std::string violation;
  std::thread reader([&] {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_busy_timeout(db, 1000);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*), MIN(value), MAX(value) FROM prefs", -1, &stmt,
                       nullptr);
    std::set<int> seen;
    while (!stop.load() && violation.empty()) {
      if (sqlite3_step(stmt) == SQLITE_ROW) {
        const int count = sqlite3_column_int(stmt, 0);
        const int low = sqlite3_column_int(stmt, 1);
        const int high = sqlite3_column_int(stmt, 2);
        if (count != 0 && (count != kKeys || low != high)) {
          violation = std::to_string(count) + " keys holding " + std::to_string(low) + ".." +
                      std::to_string(high);
        }
        if (count == kKeys) seen.insert(low);
        framesSeen.store(static_cast<int>(seen.size()));
      }
      sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
  });

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  for (int frame = 1; framesSeen.load() < 20 && std::chrono::steady_clock::now() < deadline;
       ++frame) {
    for (int k = 0; k < kKeys; ++k) store->SetInt("key" + std::to_string(k), frame);
    store->EndFrame();
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  store->Flush();
  stop.store(true);
  reader.join();
  EXPECT_EQ(violation, "");
  EXPECT_GE(framesSeen.load(), 2) << "the reader saw too few frames to judge";
}

TEST(Store, TracesEveryWrite) {
  TempDir dir;
  const auto tracePath = dir / "trace.jsonl";
  ASSERT_TRUE(Trace::Open(tracePath.string()));
  {
    auto store = Store::Open({});
    store->SetInt("Coin", 5);
    store->SetInt("Coin", 5);  // the game wrote it again; the trace shows every write
    store->SetInt("Level", -2);
  }
  Trace::Close();
  std::istringstream lines(test::ReadBytes(tracePath));
  std::vector<std::string> prefs;
  for (std::string line; std::getline(lines, line);) {
    const auto event = nlohmann::json::parse(line);
    if (event["ev"] == "prefs") {
      prefs.push_back(event["key"].get<std::string>() + "=" +
                      std::to_string(event["value"].get<int>()));
    }
  }
  EXPECT_EQ(prefs, (std::vector<std::string>{"Coin=5", "Coin=5", "Level=-2"}));
}

// A disk that fills up: the file may not grow past a limit. The writer's failure is logged once
// however many frames fail, reads keep giving the values in memory, and once there is room
// again the failed frames are written after all.
TEST(Store, LogsAFullDiskOnceAndCatchesUpLater) {
  TempDir dir;
  const auto file = dir / "prefs.db";
  const int code = RunInChild([&] {
    std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
    auto store = Store::Open(file);
    store->SetInt("small", 1);
    store->Flush();
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit full{64 * 1024, limit.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &full);

    const int errorsBefore = Log::ErrorCount();
    for (int frame = 0; frame < 5; ++frame) {
      for (int k = 0; k < 100; ++k) store->SetInt(std::string(500, 'a') + std::to_string(k), frame);
      store->EndFrame();
      store->Flush();
    }
    if (Log::ErrorCount() != errorsBefore + 1) return 10;
    if (store->GetInt(std::string(500, 'a') + "7") != 4) return 11;

    ::setrlimit(RLIMIT_FSIZE, &limit);
    store->SetInt("small", 2);
    const Values expected = store->All();
    store.reset();
    if (Log::ErrorCount() != errorsBefore + 1) return 12;
    if (Store::Open(file)->All() != expected) return 13;
    return 0;
  });
  EXPECT_EQ(code, 0) << "10: not logged exactly once, 11: memory lost, 12: logged again, "
                        "13: the failed frames never reached the file";
}

}  // namespace
}  // namespace df
