/*
 * Turns the argument list into an Options value, or into the first error met. A table maps an
 * option name to whether it takes a value and to a handler that checks the text and writes it into
 * the options. One loop splits each argument, finds its value, and calls the handler; rules that
 * involve several options wait until the loop is over. Handlers return nullopt for success or a
 * bare reason, to which the loop adds the option's name and the value it was given.
 */
#include "app/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

#include "game/flow/DailyLevel.h"

namespace df::app {
namespace {

// True only when the whole text is one decimal number that fits: "12" passes, "12x" leaves `end`
// on the x and fails. `out` may be written even on failure, so callers test the result first.
bool ToInteger(const std::string& s, long long& out) {
  // With nothing to convert, strtoll would leave `end` on the terminator and the last test could
  // accept an empty text as 0.
  if (s.empty()) return false;
  char* end = nullptr;
  // strtoll reports an out-of-range number only through errno and never clears it, so a stale
  // value would fail a good number.
  errno = 0;
  out = std::strtoll(s.c_str(), &end, 10);
  return errno == 0 && end && *end == '\0';
}

bool ToNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtod(s.c_str(), &end);
  // strtod also reads "inf" and "nan". A NaN would slip through the handlers' checks, since both
  // `d < 0` and `d > 1` are false for it.
  return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

}  // namespace

const char* UsageText() {
  // This list is written by hand apart from the option table in ParseCommandLine, so a new option
  // needs an entry in both.
  return R"(usage: dudeforge [options]

Runs the game in a portrait window, or headless (no window, fixed frame times) for tests,
replays and benchmarks.

  --headless            run without a window
  --autoplay            let the bot play, through the pointer, as a person would
  --steer-error U       the bot misses where it aims by up to U world units (0 to 4),
                        drawn afresh every 0.4 s from the seed
  --levels N            stop after N finished levels
  --seed S              seed of every random draw (default 0)
  --fps F               headless frame rate (default 60)
  --frames N            stop after N frames
  --seconds T           stop after T seconds of game time
  --input FILE          play a pointer timeline (JSON lines, see README)
  --record FILE         record this run's frame times and pointer events to FILE
  --trace FILE|-        write the event trace (JSON lines) to FILE or stdout
  --data-dir DIR        keep the store and save file in DIR
  --assets DIR          read assets from DIR instead of the built-in folder
  --level FILE          play this level file instead of the progression's choice
  --screenshot T:FILE   save a PNG of the frame at game time T (repeatable)
  --dump-prefs          print every stored key and value as JSON and exit
  --dev-aids            add the developer aids (swipe logger, test jump buttons)
  -v, --verbose         also print the log's detail lines (the services' versions)
  --generate-level SEED write the level file made from SEED to stdout and exit
  --difficulty D        with --generate-level: difficulty from 0 (easy) to 1 (default 0.5)
  -o FILE               with --generate-level: write the level file to FILE
  --bonus               with --generate-level: a bonus level (coins, no saws)
  --daily YYYY-MM-DD    play that day's level of the day
  -h, --help            print this text and exit
  -V, --version         print the version and exit

Exit codes: 0 done, 1 runtime failure, 2 bad arguments or bad data files.
)";
}

std::variant<Options, ParseError> ParseCommandLine(const std::vector<std::string>& args) {
  // The handlers below write into this object by reference, so it has to outlive the table.
  Options o;
  using Handler = std::function<std::optional<std::string>(const std::string&)>;
  // The false in the pair marks an option without a value; the handler ignores its argument, so
  // repeating a flag changes nothing.
  auto flag = [](bool& target) {
    return std::pair{false, Handler([&target](const std::string&) -> std::optional<std::string> {
                       target = true;
                       return std::nullopt;
                     })};
  };
  auto text = [](std::string& target) {
    return std::pair{true, Handler([&target](const std::string& v) -> std::optional<std::string> {
                       // Refusing an empty text, as in `--trace=`, lets an empty field in Options
                       // mean that the option was not given. When repeated, the last value wins.
                       if (v.empty()) return "needs a value";
                       target = v;
                       return std::nullopt;
                     })};
  };
  // Aliases such as -h and --help are separate entries that write the same field.
  std::map<std::string, std::pair<bool, Handler>> table = {
      {"--headless", flag(o.headless)},
      {"--autoplay", flag(o.autoplay)},
      {"--dump-prefs", flag(o.dumpPrefs)},
      {"--help", flag(o.help)},
      {"-h", flag(o.help)},
      {"--version", flag(o.version)},
      {"-V", flag(o.version)},
      {"--dev-aids", flag(o.devAids)},
      {"--verbose", flag(o.verbose)},
      {"-v", flag(o.verbose)},
      {"--input", text(o.inputFile)},
      {"--record", text(o.recordFile)},
      {"--trace", text(o.traceFile)},
      {"--data-dir", text(o.dataDir)},
      {"--assets", text(o.assetsDir)},
      {"--level", text(o.levelFile)},
      {"-o", text(o.generateOutput)},
      {"--bonus", flag(o.generateBonus)},
      {"--generate-level", {true, [&o](const std::string& v) -> std::optional<std::string> {
                              long long n;
                              // The range is checked in 64 bits before narrowing, as 4294967296
                              // would otherwise wrap to seed 0.
                              if (!ToInteger(v, n) || n < 0 || n > 4294967295LL) {
                                return "expected a seed from 0 to 4294967295";
                              }
                              o.generateSeed = static_cast<std::uint32_t>(n);
                              return std::nullopt;
                            }}},
      {"--difficulty", {true, [&o](const std::string& v) -> std::optional<std::string> {
                          double d;
                          if (!ToNumber(v, d) || d < 0 || d > 1) return "expected a number from 0 to 1";
                          o.difficulty = d;
                          return std::nullopt;
                        }}},
      {"--daily", {true, [&o](const std::string& v) -> std::optional<std::string> {
                     const int day = game::DailyLevel::ParseDate(v);
                     // Zero is ParseDate's answer for a bad date and also the field's "none", so
                     // it is never stored as a day.
                     if (day == 0) return "expected a date YYYY-MM-DD";
                     o.daily = day;
                     return std::nullopt;
                   }}},
      {"--levels", {true, [&o](const std::string& v) -> std::optional<std::string> {
                      long long n;
                      // Zero is refused because Options uses it for no limit; the upper bound
                      // keeps the cast to int exact.
                      if (!ToInteger(v, n) || n < 1 || n > 1000000) return "expected a count of 1 or more";
                      o.levels = static_cast<int>(n);
                      return std::nullopt;
                    }}},
      {"--steer-error", {true, [&o](const std::string& v) -> std::optional<std::string> {
                           double u;
                           if (!ToNumber(v, u) || u < 0 || u > 4) return "expected world units in [0, 4]";
                           o.steerError = static_cast<float>(u);
                           return std::nullopt;
                         }}},
      {"--seed", {true, [&o](const std::string& v) -> std::optional<std::string> {
                    long long n;
                    // A negative number would turn into a huge seed in the unsigned cast.
                    if (!ToInteger(v, n) || n < 0) return "expected a whole number >= 0";
                    o.seed = static_cast<std::uint64_t>(n);
                    // Tells an explicit `--seed 0` from the default, which has the same value.
                    o.seedGiven = true;
                    return std::nullopt;
                  }}},
      {"--fps", {true, [&o](const std::string& v) -> std::optional<std::string> {
                   double f;
                   // The lower bound also keeps the frame time 1/fps finite, at one second or
                   // less.
                   if (!ToNumber(v, f) || f < 1 || f > 1000) return "expected frames per second in [1, 1000]";
                   o.fps = f;
                   return std::nullopt;
                 }}},
      {"--frames", {true, [&o](const std::string& v) -> std::optional<std::string> {
                      long long n;
                      // Zero is accepted and, being held in an optional, still counts as a limit.
                      if (!ToInteger(v, n) || n < 0 || n > 1'000'000'000'000LL) {
                        return "expected a frame count in [0, 10^12]";
                      }
                      o.frames = n;
                      return std::nullopt;
                    }}},
      {"--seconds", {true, [&o](const std::string& v) -> std::optional<std::string> {
                       double s;
                       // At the highest rate, 1000 fps, 10^9 seconds make 10^12 frames, the same
                       // ceiling --frames has.
                       if (!ToNumber(v, s) || s < 0 || s > 1e9) return "expected seconds in [0, 10^9]";
                       o.seconds = s;
                       return std::nullopt;
                     }}},
      {"--screenshot", {true, [&o](const std::string& v) -> std::optional<std::string> {
                          // The first colon splits the text, so "2.5:a:b.png" gives time 2.5 and
                          // file "a:b.png".
                          const auto colon = v.find(':');
                          double t;
                          // The test for a missing colon comes first, because substr with npos
                          // would pass the whole text as the time. "2.5:" fails the last test,
                          // with colon + 1 equal to the size of 4.
                          if (colon == std::string::npos || !ToNumber(v.substr(0, colon), t) || t < 0 ||
                              colon + 1 >= v.size()) {
                            return "expected T:FILE, e.g. 2.5:shot.png";
                          }
                          o.screenshots.push_back({t, v.substr(colon + 1)});
                          return std::nullopt;
                        }}},
  };

  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i], value;
    bool inlineValue = false;
    // Only names starting with "--" are split, at the first '=': "--trace=a=b" gives the value
    // "a=b", while "-o=x" stays whole and is not found in the table.
    if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      inlineValue = true;
    }
    const auto it = table.find(name);
    if (it == table.end()) return ParseError{"unknown option '" + args[i] + "' (see --help)"};
    const auto& [takesValue, handler] = it->second;
    // The next argument is taken as it stands, even if it starts with a dash, so "-" can reach
    // --trace and "-5" gets --seed's own error.
    if (takesValue && !inlineValue) {
      if (i + 1 >= args.size()) return ParseError{name + ": needs a value"};
      // Advancing `i` keeps the loop from reading the value as an option.
      value = args[++i];
    } else if (!takesValue && inlineValue) {
      return ParseError{name + ": takes no value"};
    }
    // For `--fps 0` this reads "--fps: expected frames per second in [1, 1000] (got '0')".
    if (auto err = handler(value)) return ParseError{name + ": " + *err + " (got '" + value + "')"};
  }
  // These checks follow the loop so that the order of options does not matter: -o may come before
  // --generate-level.
  if (o.frames && o.seconds) return ParseError{"--frames and --seconds cannot be used together"};
  // `difficulty` is tested for presence, not value, so `--difficulty 0` alone is refused too.
  if ((o.difficulty || !o.generateOutput.empty() || o.generateBonus) && !o.generateSeed) {
    return ParseError{"--difficulty, --bonus and -o go with --generate-level"};
  }
  if (o.daily != 0 && !o.levelFile.empty()) return ParseError{"--daily and --level cannot be used together"};
  // An explicit `--steer-error 0` passes without --autoplay, being equal to the default.
  if (o.steerError > 0 && !o.autoplay) return ParseError{"--steer-error steers the bot: it needs --autoplay"};
  return o;
}

}  // namespace df::app
