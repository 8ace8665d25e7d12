// kill -9 at random moments while frames are being written: the file must always reopen without
// recovery, holding exactly one whole frame.

#include "engine/store/Store.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/store/TempDir.h"

namespace df {
namespace {

constexpr int kKeys = 10;

std::string Key(int k) { return "key" + std::to_string(k); }

// The child: writes frames until it is killed. Each frame sets every key to the frame's number,
// continuing from what the file holds, so frames keep counting up across kills. Some frames
// follow each other at once (the writer merges them), some after a pause.
[[noreturn]] void WriteFramesForever(const std::filesystem::path& file, unsigned seed) {
  auto store = Store::Open(file);
  if (!store->isPersistent()) ::_exit(3);
  std::mt19937 random(seed);
  for (int frame = store->GetInt(Key(0)) + 1;; ++frame) {
    for (int k = 0; k < kKeys; ++k) store->SetInt(Key(k), frame);
    store->EndFrame();
    if (random() % 2) std::this_thread::sleep_for(std::chrono::microseconds(random() % 300));
  }
}

TEST(Store, SurvivesKillNineMidFrame) {
  test::TempDir dir;
  const auto file = dir / "prefs.db";
  std::mt19937 random(20240611);
  int lastFrame = 0;
  int repeatsWithProgress = 0;
  for (int repeat = 0; repeat < 20; ++repeat) {
    SCOPED_TRACE("repeat " + std::to_string(repeat));
    const unsigned childSeed = static_cast<unsigned>(random());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) WriteFramesForever(file, childSeed);

    std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 76));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writing child stopped by itself, status " << status;

    const int errorsBefore = Log::ErrorCount();
    auto store = Store::Open(file);
    ASSERT_EQ(Log::ErrorCount(), errorsBefore) << "reopening after the kill logged an error";
    ASSERT_TRUE(store->isPersistent());
    ASSERT_TRUE(test::FilesContaining(dir.path(), "corrupt").empty()) << "the file was recovered";

    const auto values = store->All();
    if (values.empty()) continue;  // killed before the first commit
    ASSERT_EQ(values.size(), static_cast<std::size_t>(kKeys));
    const int frame = values.begin()->second;
    for (const auto& [key, value] : values) {
      ASSERT_EQ(value, frame) << key << " is from another frame than " << values.begin()->first;
    }
    EXPECT_GE(frame, lastFrame) << "a committed frame was lost";
    if (frame > lastFrame) ++repeatsWithProgress;
    lastFrame = frame;
  }
  // Otherwise the kills all came too early and nothing was tested.
  EXPECT_GE(repeatsWithProgress, 5);
}

}  // namespace
}  // namespace df
