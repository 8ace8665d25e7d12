// dudeforge: a portrait 3D runner. See README.md for the command line.
#include <cstdio>
#include <string>
#include <vector>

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

int main(int argc, char** argv) {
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
  if (options.generateSeed) return GenerateLevel(options);
  return Run(options);
}
