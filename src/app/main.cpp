// dudeforge: a portrait 3D runner. See README.md for the command line.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/App.h"
#include "app/CommandLine.h"
#include "engine/core/Version.h"
#include "game/flow/LevelGenerator.h"

namespace {

// --generate-level SEED [--difficulty D] [--bonus] [-o FILE]: writes the level file and exits.
int GenerateLevel(const df::app::Options& o) {
  df::game::LevelRequest request;
  request.seed = *o.generateSeed;
  request.difficulty = df::game::LevelGenerator::DifficultyPerMille(o.difficulty.value_or(0.5));
  request.bonus = o.generateBonus;
  const std::string text = df::game::LevelGenerator::Generate(request);
  if (o.generateOutput.empty()) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? df::app::kExitOk : df::app::kExitFailure;
  }
  std::FILE* f = std::fopen(o.generateOutput.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "dudeforge: -o: cannot create %s\n", o.generateOutput.c_str());
    return df::app::kExitBadInput;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  if (std::fclose(f) != 0 || !written) {
    std::fprintf(stderr, "dudeforge: -o: cannot write %s\n", o.generateOutput.c_str());
    return df::app::kExitFailure;
  }
  return df::app::kExitOk;
}

}  // namespace

namespace {

constexpr const char kOutOfMemory[] = "dudeforge: out of memory; stopped\n";

// Running out of memory anywhere, on any thread, ends the program with a message and exit
// code 1 rather than an abort. Other faults keep the default (an abort, for crash reports).
[[noreturn]] void OnTerminate() {
  if (const std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::bad_alloc&) {
      (void)!::write(2, kOutOfMemory, sizeof kOutOfMemory - 1);
      ::_exit(1);
    } catch (...) {
    }
  }
  std::abort();
}

}  // namespace

int main(int argc, char** argv) {
  std::set_terminate(OnTerminate);
  using namespace df::app;
  const std::vector<std::string> args(argv + 1, argv + argc);
  auto parsed = ParseCommandLine(args);
  if (auto* err = std::get_if<ParseError>(&parsed)) {
    std::fprintf(stderr, "dudeforge: %s\n", err->message.c_str());
    return kExitBadInput;
  }
  const Options& options = std::get<Options>(parsed);
  if (options.help) {
    std::fputs(UsageText(), stdout);
    return kExitOk;
  }
  if (options.version) {
    std::printf("dudeforge %s\n", df::GameVersion());
    return kExitOk;
  }
  try {
    if (options.generateSeed) return GenerateLevel(options);
    return Run(options);
  } catch (const std::bad_alloc&) {
    std::fputs(kOutOfMemory, stderr);
    return 1;
  }
}
