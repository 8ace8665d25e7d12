#pragma once
// The analytics service client. The game only starts it: a configuration builder switches its
// features on and Build() starts it with the game's API key. It sends nothing anywhere; what
// it does is local:
//   - its start is recorded as a trace event `analytics` {crashReporting, messaging} (never
//     the key) and, with its own logging on, as an information line;
//   - with crash reporting on, a crash (an uncaught exception or a fatal signal) or a call to
//     ReportCrash() appends one line to the crash file, `crash.log` in the data folder.
//
// The API key is 20 characters, upper-case letters and digits. It is a credential: the client
// keeps it only to say that it is started, and never writes it to the log, the trace or the
// crash file. A key that is not of that form is refused (logged, without the key) and the
// client stays off; the game goes on either way.
//
// Threads: main thread, except the crash handlers, which only write a prepared line. The state
// is process-wide; Reset() clears it (tests).

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace df {

class AnalyticsClient {
 public:
  // The client's log levels, least to most detailed.
  enum class LogLevel : std::int32_t { Error = 0, Info = 1, Verbose = 2 };

  static constexpr std::size_t kKeyLength = 20;
  static constexpr std::string_view kCrashFileName = "crash.log";

  class Builder {
   public:
    Builder& WithCrashReporting(bool on) { crashReporting_ = on; return *this; }
    Builder& WithLogEnabled(bool on) { logEnabled_ = on; return *this; }
    Builder& WithLogLevel(LogLevel level) { logLevel_ = level; return *this; }
    Builder& WithMessagingEnabled(bool on) { messaging_ = on; return *this; }
    // Starts the client with this configuration. False (and an error logged) for a key that
    // is not 20 upper-case letters and digits. Starting again replaces the configuration.
    bool Build(std::string_view apiKey);

   private:
    bool crashReporting_ = false;
    bool logEnabled_ = false;
    LogLevel logLevel_ = LogLevel::Error;
    bool messaging_ = false;
  };

  // Whether a key has the form the service issues.
  [[nodiscard]] static bool IsWellFormedKey(std::string_view key) noexcept;

  [[nodiscard]] static bool started() noexcept { return started_; }
  [[nodiscard]] static bool crashReporting() noexcept { return started_ && crashReporting_; }
  [[nodiscard]] static std::int32_t AgentVersion() noexcept;
  [[nodiscard]] static std::string ReleaseVersion();

  // Appends "crash: <what>" to the crash file when the client runs with crash reporting and
  // the data folder is known; otherwise does nothing. `what` must not hold secrets.
  static void ReportCrash(std::string_view what);
  // The crash file in the data folder; empty when no data folder is set.
  [[nodiscard]] static std::filesystem::path CrashFile();

  static void Reset() noexcept;

 private:
  static void InstallCrashHandlers();
  static inline bool started_ = false;
  static inline bool crashReporting_ = false;
  static inline bool logEnabled_ = false;
  static inline LogLevel logLevel_ = LogLevel::Error;
};

}  // namespace df
