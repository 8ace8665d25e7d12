#pragma once
// The game's log: information and error, and detail (information a player does not need at
// every start, such as the versions of the services: on stderr only with a verbose log). Lines
// go to stderr and, when a trace is open, to the trace as `log` events (detail as "info"). Safe to call from any thread; the trace line is written by
// the thread that logs.

#include <string_view>

namespace df {

enum class LogLevel { Detail, Info, Error, Silent };  // Silent: only as a stderr threshold

class Log {
 public:
  static void Detail(std::string_view message);
  static void Info(std::string_view message);
  static void Error(std::string_view message);
  // Information about the machine rather than the run (no sound device, say): stderr only, so
  // a run replayed on another machine keeps the same trace.
  static void MachineInfo(std::string_view message);

  // Lines below this level are not written to stderr (the trace still gets them); Info by
  // default, Detail for a verbose log. Tests and benchmarks quieten the log with
  // LogLevel::Error.
  static void SetStderrLevel(LogLevel level);
  // A platform's own place for error lines, besides stderr (the browser shows them on the
  // page). Called on the logging thread, under the log's lock; null for none.
  using ErrorSink = void (*)(std::string_view message);
  static void SetErrorSink(ErrorSink sink);
  // Counts of lines logged so far, by level (detail counts as information); tests read them.
  static int ErrorCount();
  static int InfoCount();
};

}  // namespace df
