// Timed sequences: when each step runs, and how sequences end with their owner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "tests/EngineHost.h"

namespace df {
namespace {

// Checks when sequences run by a component are resumed and what ends them. The fixture makes one
// owner component, and the tests start small coroutines on it that write frame numbers or counts
// into variables held by the test. Frames then drives the engine by hand, so each test can compare
// what was written with the exact frame it expects. Sequences take those variables by reference,
// so the variables must outlive them.
class Host : public Component {};

class CoroutineTest : public ::testing::Test, protected df::test::WorldHost {
 protected:
  void SetUp() override {
    host = world.CreateObject("host")->AddComponent<Host>();
  }
  void Frames(int n) {
    // The fixed step makes times exact to reason about: frame k begins at (k - 1)/60 s.
    for (int i = 0; i < n; ++i) engine.RunFrame(1.0f / 60);
  }
  Host* host = nullptr;
  std::vector<std::string> log;
};

Task Steps(std::vector<std::string>& log, float wait) {
  log.push_back("first@" + std::to_string(Time::frameCount()));
  co_await WaitSeconds(wait);
  log.push_back("second@" + std::to_string(Time::frameCount()));
  co_await WaitFrame();
  log.push_back("third@" + std::to_string(Time::frameCount()));
}

TEST_F(CoroutineTest, FirstStepRunsInsideStartAndWaitsResumeOnLaterFrames) {
  Frames(1);
  host->StartCoroutine(Steps(log, 0.0f));
  EXPECT_EQ(log, (std::vector<std::string>{"first@1"}));
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"first@1", "second@2"})) << "a wait of 0 s defers";
  Frames(1);
  EXPECT_EQ(log.back(), "third@3");
  EXPECT_EQ(world.scheduler().RunningCount(), 0u);
}

TEST_F(CoroutineTest, WaitSecondsResumesAtTheFirstFrameAtOrPastItsTime) {
  host->StartCoroutine(Steps(log, 0.5f));  // started at t = 0, frame 0
  Frames(30);                              // frame 30 begins at t = 29/60 < 0.5
  EXPECT_EQ(log.size(), 1u);
  Frames(1);  // frame 31 begins at t = 0.5
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1], "second@31");
}

TEST_F(CoroutineTest, DeactivatingOrDestroyingTheOwnerEndsItsSequencesSilently) {
  Host* other = world.CreateObject("other")->AddComponent<Host>();
  std::vector<std::string> otherLog;
  host->StartCoroutine(Steps(log, 0.1f));
  other->StartCoroutine(Steps(otherLog, 0.1f));
  host->gameObject().SetActive(false);
  Destroy(&other->gameObject());
  // Uninterrupted, a 0.1 s wait would end around frame 7, so 30 frames leave ample time for a
  // wrongly surviving sequence to log again.
  Frames(30);
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(otherLog.size(), 1u);
  EXPECT_EQ(world.scheduler().RunningCount(), 0u);
  // Reactivating does not bring an ended sequence back; a new one runs.
  host->gameObject().SetActive(true);
  Frames(30);
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(CoroutineTest, DeactivatingAParentEndsTheChildrensSequences) {
  GameObject* parent = world.CreateObject("parent");
  Host* child = world.CreateObject("child", &parent->transform())->AddComponent<Host>();
  child->StartCoroutine(Steps(log, 0.1f));
  parent->SetActive(false);
  // No frame runs between the two calls, so the sequence has to end at the deactivation itself; a
  // check made once a frame would see an active parent.
  parent->SetActive(true);
  Frames(20);
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(CoroutineTest, StartOnInactiveObjectFailsWithoutRunning) {
  host->gameObject().SetActive(false);
  const Coroutine c = host->StartCoroutine(Steps(log, 0.1f));
  EXPECT_FALSE(c);
  // Steps logs before its first wait, so an empty log proves the body was never entered.
  EXPECT_TRUE(log.empty());
}

Task Counter(int& count, int times) {
  for (int i = 0; i < times; ++i) {
    // Counting comes before the wait: with times = 5, the first count happens inside
    // StartCoroutine and the other four on later resumes.
    ++count;
    co_await WaitFrame();
  }
}

Task Outer(std::vector<std::string>& log, int& count) {
  log.push_back("outer begins");
  co_await Counter(count, 3);
  log.push_back("outer ends with " + std::to_string(count));
}

TEST_F(CoroutineTest, ManySideBySideAndNestedSequences) {
  int counts[50] = {};
  for (int& c : counts) host->StartCoroutine(Counter(c, 5));
  int nested = 0;
  host->StartCoroutine(Outer(log, nested));
  Frames(10);
  for (int c : counts) EXPECT_EQ(c, 5);
  EXPECT_EQ(log, (std::vector<std::string>{"outer begins", "outer ends with 3"}));
}

TEST_F(CoroutineTest, StopCoroutineAndWaitUntil) {
  bool gate = false;
  int count = 0;
  const Coroutine c = host->StartCoroutine(Counter(count, 100));
  // The lambda captures nothing because its closure dies with this statement while the coroutine
  // lives on; parameters are kept in the coroutine's own frame.
  host->StartCoroutine([](bool& g, std::vector<std::string>& l) -> Task {
    co_await WaitUntil([&g] { return g; });
    l.push_back("gate open");
  }(gate, log));
  Frames(3);
  host->StopCoroutine(c);
  const int stoppedAt = count;
  Frames(3);
  EXPECT_EQ(count, stoppedAt);
  EXPECT_TRUE(log.empty());
  gate = true;
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"gate open"}));
}

Task StopsItself(Host& h, int& after) {
  // Called from inside the running body, which still continues to its next wait but is not resumed
  // from there, so after stays 0.
  h.StopAllCoroutines();
  co_await WaitFrame();
  ++after;
}

TEST_F(CoroutineTest, ASequenceMayStopItselfAndAnExceptionEndsOnlyItsOwn) {
  int after = 0;
  host->StartCoroutine(StopsItself(*host, after));
  int count = 0;
  host->StartCoroutine([]() -> Task {
    // Waiting first makes the exception surface during a frame, not inside StartCoroutine.
    co_await WaitFrame();
    throw std::runtime_error("boom");
  }());
  host->StartCoroutine(Counter(count, 3));
  Frames(5);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(count, 3);
}

}  // namespace
}  // namespace df
