// How a run that stopped on an exception ends: the exit code and what the log says, for each
// kind of exception.
#include "app/ExitCode.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/LoadError.h"

namespace df::app {
namespace {

// Each case throws inside a try block, and the catch-all handler calls ExitCodeOfCaught while that
// exception is still current. Collect, installed as the log's error sink, copies every line into
// gErrors for comparison with the expected ones.
std::vector<std::string> gErrors;
void Collect(std::string_view line) { gErrors.emplace_back(line); }

struct Case {
  const char* name;
  std::function<void()> fail;
  ExitCode code;
  // The exact lines in order; empty means nothing may be logged.
  std::vector<std::string> logged;
};

TEST(ExitCode, EachKindOfFailureGivesItsCodeAndIsLoggedOnce) {
  const std::vector<Case> cases = {
      {"bad data file", [] { throw LoadError("levels/a.json", "", "path", "expected an object"); },
       kExitBadInput, {"levels/a.json: path: expected an object"}},
      {"bad data file logged on its way up",
       [] {
         LoadError e("scenes/game.json", "", "", "cannot read");
         // Marked as already reported, so the code stays kExitBadInput but no second line is
         // expected.
         e.logged = true;
         throw e;
       },
       kExitBadInput, {}},
      {"any other fault", [] { throw std::runtime_error("out of range"); }, kExitFailure,
       {"the game stopped: out of range"}},
  };
  // Keeps the provoked errors off stderr; the sink still receives them.
  Log::SetStderrLevel(LogLevel::Silent);
  Log::SetErrorSink(Collect);
  for (const Case& c : cases) {
    gErrors.clear();
    // No case expects kExitOk, so one that failed to throw would show up here.
    ExitCode code = kExitOk;
    try {
      c.fail();
    } catch (...) {
      code = ExitCodeOfCaught();
    }
    EXPECT_EQ(code, c.code) << c.name;
    EXPECT_EQ(gErrors, c.logged) << c.name;
  }
  // Log settings are process-wide and would otherwise carry over into later tests.
  Log::SetErrorSink(nullptr);
  Log::SetStderrLevel(LogLevel::Info);
}

TEST(ExitCode, WhatIsNoStandardExceptionIsThrownOn) {
  EXPECT_THROW(
      {
        try {
          // An int does not derive from std::exception, so it must leave the handler with its type
          // intact.
          throw 7;
        } catch (...) {
          (void)ExitCodeOfCaught();
        }
      },
      int);
}

}  // namespace
}  // namespace df::app
