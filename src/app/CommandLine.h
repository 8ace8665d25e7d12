#pragma once
// The command line of the dudeforge program:
//   dudeforge [--headless] [--autoplay [--steer-error U]] [--levels N] [--seed S] [--fps F]
//             [--frames N | --seconds T] [--input FILE] [--record FILE] [--trace FILE|-]
//             [--data-dir DIR] [--assets DIR] [--level FILE] [--screenshot T:FILE]...
//             [--dump-prefs] [--dev-aids] [-v|--verbose] [-h|--help] [-V|--version]
//             [--generate-level SEED [--difficulty D] [--bonus] [-o FILE]] [--daily YYYY-MM-DD]
// Parsing never exits: it returns the options or the reason they are wrong.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace df::app {

struct Screenshot {
  double time;       // game seconds
  std::string file;  // PNG path
};

struct Options {
  bool headless = false;
  bool autoplay = false;
  float steerError = 0.0f;    // the autopilot's steering error, world units (0: exact)
  int levels = 0;             // 0: no limit
  std::uint64_t seed = 0;     // the default seed keeps runs repeatable
  bool seedGiven = false;
  double fps = 60.0;          // headless frame rate: each frame lasts 1/fps s
  std::optional<long long> frames;
  std::optional<double> seconds;
  std::string inputFile;
  std::string recordFile;
  std::string traceFile;
  std::string dataDir;
  std::string assetsDir;
  std::string levelFile;
  std::vector<Screenshot> screenshots;
  // Set by the program, not by an option: play on an in-memory store, leaving the save in the
  // data folder alone (a bot the player did not ask for, or --autoplay without --data-dir),
  // and, for the demo shown when no window opens, report each finished level.
  bool scratchStore = false;
  bool reportLevels = false;
  bool dumpPrefs = false;
  bool help = false;
  bool version = false;
  bool devAids = false;  // the swipe logger and the test jump are added to the game scene
  bool verbose = false;  // the log's detail lines go to stderr too
  // --generate-level SEED: write the level file made from SEED (and --difficulty, a fraction
  // from 0 to 1) to `generateOutput` ("" for stdout) and exit.
  std::optional<std::uint32_t> generateSeed;
  std::optional<double> difficulty;
  std::string generateOutput;
  bool generateBonus = false;  // --bonus: a bonus level
  // --daily YYYY-MM-DD: play that day's level, as yyyymmdd (0: none).
  int daily = 0;
};

struct ParseError {
  std::string message;
};

[[nodiscard]] std::variant<Options, ParseError> ParseCommandLine(const std::vector<std::string>& args);
[[nodiscard]] const char* UsageText();

}  // namespace df::app
