#pragma once
// The program's exit codes, and the one rule that turns the exception a run stopped on into one.

namespace df::app {

enum ExitCode : int { kExitOk = 0, kExitFailure = 1, kExitBadInput = 2 };

// Call inside a catch block: says what the exception being handled was and gives the exit code
// it means. A LoadError (a data file that cannot be used) is logged as its one line, unless it
// was logged on its way up, and gives kExitBadInput; any other std::exception is logged as
// "the game stopped: ..." and reported as a crash, and gives kExitFailure. An exception of any
// other type is thrown on.
[[nodiscard]] ExitCode ExitCodeOfCaught();

}  // namespace df::app
