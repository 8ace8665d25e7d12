// The command line: what it accepts, and the one-line reasons it refuses the rest.
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace df::app {
namespace {

// Checks the parser from both sides: a full argument list must come back as `Options` with each
// value in its field, and bad lists must come back as a `ParseError` whose text contains an
// expected fragment. This helper unwraps the result for the accepting test; on an error it records
// a failure with the parser's message and returns default `Options`, so the caller runs on and its
// own checks may fail too.
Options Parse(std::vector<std::string> args) {
  auto r = ParseCommandLine(args);
  if (auto* e = std::get_if<ParseError>(&r)) ADD_FAILURE() << e->message;
  return std::get_if<Options>(&r) ? std::get<Options>(r) : Options{};
}

TEST(CommandLine, ReadsEveryOption) {
  // `--seed=42` covers the joined form and the other values the separate one; `--screenshot` comes
  // twice because it accumulates.
  const Options o = Parse({"--headless", "--autoplay", "--levels", "3", "--seed=42", "--fps", "30",
                           "--seconds", "2.5", "--input", "in.jsonl", "--record", "rec.jsonl",
                           "--trace", "-", "--data-dir", "/tmp/d", "--assets", "a", "--level",
                           "l.json", "--screenshot", "1.5:one.png", "--screenshot", "3:two.png",
                           "--dump-prefs", "--steer-error", "0.75"});
  EXPECT_TRUE(o.headless && o.autoplay && o.dumpPrefs);
  EXPECT_EQ(o.levels, 3);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_FLOAT_EQ(o.steerError, 0.75f);
  EXPECT_DOUBLE_EQ(o.fps, 30);
  EXPECT_DOUBLE_EQ(o.seconds.value(), 2.5);
  EXPECT_EQ(o.inputFile, "in.jsonl");
  EXPECT_EQ(o.recordFile, "rec.jsonl");
  EXPECT_EQ(o.traceFile, "-");
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.assetsDir, "a");
  EXPECT_EQ(o.levelFile, "l.json");
  // Fatal, since the lines below index the list; entries keep command line order, and
  // "1.5:one.png" gives time 1.5.
  ASSERT_EQ(o.screenshots.size(), 2u);
  EXPECT_DOUBLE_EQ(o.screenshots[0].time, 1.5);
  EXPECT_EQ(o.screenshots[1].file, "two.png");
  // Parsed on its own because `--frames` is refused together with `--seconds`, which the list
  // above uses.
  EXPECT_EQ(Parse({"--frames", "10"}).frames.value(), 10);
}

TEST(CommandLine, RefusesBadArgumentsNamingTheOption) {
  // Each row pairs arguments with a fragment of the message. The out-of-range `--steer-error` rows
  // include `--autoplay`, so the complaint about its absence can't be the one raised.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--frames"}, "--frames: needs a value"},
      {{"--frames", "ten"}, "--frames: expected a frame count"},
      {{"--frames", "-1"}, "--frames"},
      {{"--seconds", "nan"}, "--seconds"},
      {{"--fps", "0"}, "--fps"},
      {{"--seed", "1.5"}, "--seed"},
      {{"--levels", "0"}, "--levels"},
      {{"--screenshot", "shot.png"}, "expected T:FILE"},
      {{"--headless=yes"}, "--headless: takes no value"},
      {{"--frames", "1", "--seconds", "1"}, "cannot be used together"},
      {{"--trace", ""}, "--trace: needs a value"},
      {{"--autoplay", "--steer-error", "-0.5"}, "--steer-error: expected world units"},
      {{"--autoplay", "--steer-error", "5"}, "--steer-error: expected world units"},
      {{"--steer-error", "0.5"}, "it needs --autoplay"},
  };
  for (const auto& [args, expected] : cases) {
    auto r = ParseCommandLine(args);
    // Stops the whole test at the first accepted row, as `std::get` below would throw; a wrong
    // message only fails its own row.
    ASSERT_TRUE(std::holds_alternative<ParseError>(r)) << args[0];
    EXPECT_NE(std::get<ParseError>(r).message.find(expected), std::string::npos)
        << std::get<ParseError>(r).message;
  }
}

}  // namespace
}  // namespace df::app
