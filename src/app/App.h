#pragma once
// The application: builds the engine and its services from the options, loads the first scene
// of the build order and runs frames until the run's limit, a quit request or an error.
// Headless runs advance a fixed frame time (1/fps, or the recorded frame times of an input
// file), so the same options and input give the same run.

#include "app/CommandLine.h"
#include "app/ExitCode.h"

namespace df::app {

// Runs the program for parsed options; returns the process exit code.
[[nodiscard]] int Run(const Options& options);

// True when a window can be opened here (a display server is reachable).
[[nodiscard]] bool DisplayAvailable();

}  // namespace df::app
