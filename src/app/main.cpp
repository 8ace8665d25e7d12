// dudeforge: a portrait 3D runner. See README.md for the command line.
#include <cstdio>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/CommandLine.h"
#include "engine/core/Version.h"

int main(int argc, char** argv) {
  using namespace df::app;
  // Leaves out argv[0], the program's own name: `dudeforge --version` gives a list of one element.
  const std::vector<std::string> args(argv + 1, argv + argc);
  auto parsed = ParseCommandLine(args);
  if (auto* err = std::get_if<ParseError>(&parsed)) {
    std::fprintf(stderr, "dudeforge: %s\n", err->message.c_str());
    return kExitBadInput;
  }
  // A reference into `parsed`, which lives until main returns, so it stays valid for the whole of
  // Run. Help wins when both help and version are asked for.
  const Options& options = std::get<Options>(parsed);
  if (options.help) {
    std::fputs(UsageText(), stdout);
    return kExitOk;
  }
  if (options.version) {
    std::printf("dudeforge %s\n", df::GameVersion());
    return kExitOk;
  }
  return Run(options);
}
