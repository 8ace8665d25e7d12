/*
 * Checks an API key, then records crashes as lines appended to a file in the persistent data
 * folder. Build copies its settings into state the handlers read and stores the file's path in a
 * fixed buffer before it installs them. Fatal signals write through that buffer with plain system
 * calls, while uncaught exceptions go through ReportCrash, which looks the path up again and uses
 * a stream.
 */
#include "engine/services/AnalyticsClient.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <exception>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/Version.h"
#include "engine/store/DataFolder.h"

namespace df {
namespace {

constexpr std::int32_t kAgentVersion = 3;

// Prepared while the client starts, so that a signal handler only has to write it.
char gCrashPath[4096] = {};
std::terminate_handler gPreviousTerminate = nullptr;
// Reset leaves this true. Installing twice would make set_terminate hand back OnTerminate as the
// previous handler, which would then call itself without end.
bool gHandlersInstalled = false;

// Runs inside a signal handler, so it must not allocate, lock or use streams. An empty path means
// nothing is written.
void WriteRaw(const char* line) {
  if (gCrashPath[0] == '\0') return;
  const int fd = ::open(gCrashPath, O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (fd < 0) return;
  const ssize_t ignored = ::write(fd, line, std::strlen(line));
  (void)ignored;
  ::close(fd);
}

extern "C" void OnFatalSignal(int sig) {
  if (AnalyticsClient::crashReporting()) {
    switch (sig) {
      case SIGSEGV: WriteRaw("crash: signal SIGSEGV\n"); break;
      case SIGABRT: WriteRaw("crash: signal SIGABRT\n"); break;
      case SIGFPE: WriteRaw("crash: signal SIGFPE\n"); break;
      case SIGBUS: WriteRaw("crash: signal SIGBUS\n"); break;
      default: WriteRaw("crash: fatal signal\n"); break;
    }
  }
  // The default action must be back before the raise, or the signal would return to this handler
  // instead of ending the process with its own status.
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void OnTerminate() {
  std::string what = "uncaught exception";
  // Null when terminate was called with no exception in flight; the plain text is then reported. A
  // runtime_error("bad") gives "uncaught exception: bad".
  if (std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      what += std::string(": ") + ex.what();
    } catch (...) {
    }
  }
  AnalyticsClient::ReportCrash(what);
  // Keep SIGABRT from adding a second line for the same crash.
  gCrashPath[0] = '\0';
  if (gPreviousTerminate) gPreviousTerminate();
  // Reached when there is no earlier handler or it returns, as a terminate handler must not.
  std::abort();
}

}  // namespace

bool AnalyticsClient::IsWellFormedKey(std::string_view key) noexcept {
  if (key.size() != kKeyLength) return false;
  for (char c : key) {
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

bool AnalyticsClient::Builder::Build(std::string_view apiKey) {
  if (!IsWellFormedKey(apiKey)) {
    // The value is never echoed: a mistyped key is still mostly a key.
    Log::Error("analytics: the API key is not " + std::to_string(kKeyLength) +
               " upper-case letters and digits (" + std::to_string(apiKey.size()) +
               " characters given); analytics stays off");
    return false;
  }
  // Set only after the key passes, so a refused key leaves a running client's settings as they
  // were.
  started_ = true;
  AnalyticsClient::crashReporting_ = crashReporting_;
  AnalyticsClient::logEnabled_ = logEnabled_;
  AnalyticsClient::logLevel_ = logLevel_;
  const std::filesystem::path file = CrashFile();
  const std::string path = file.string();
  // Strictly less, to leave room for the terminator: 4095 bytes fit, 4096 leave the buffer empty
  // and signals unrecorded.
  if (path.size() < sizeof gCrashPath) {
    std::memcpy(gCrashPath, path.c_str(), path.size() + 1);
  } else {
    gCrashPath[0] = '\0';
  }
  if (crashReporting_) InstallCrashHandlers();
  Trace::Emit("analytics", {{"crashReporting", crashReporting_}, {"messaging", messaging_}});
  if (logEnabled_ && logLevel_ >= LogLevel::Info) {
    Log::Detail(std::string("analytics: client started, crash reporting ") +
                (crashReporting_ ? "on" : "off") + ", nothing is sent");
  }
  return true;
}

std::int32_t AnalyticsClient::AgentVersion() noexcept { return kAgentVersion; }

std::string AnalyticsClient::ReleaseVersion() { return GameVersion(); }

std::filesystem::path AnalyticsClient::CrashFile() {
  const std::filesystem::path& folder = DataFolder::PersistentDataPath();
  if (folder.empty()) return {};
  return folder / kCrashFileName;
}

void AnalyticsClient::ReportCrash(std::string_view what) {
  if (!crashReporting()) return;
  const std::filesystem::path file = CrashFile();
  if (file.empty()) return;
  std::ofstream out(file, std::ios::app);
  out << "crash: " << what << '\n';
}

void AnalyticsClient::InstallCrashHandlers() {
  if (gHandlersInstalled) return;
  gHandlersInstalled = true;
  gPreviousTerminate = std::set_terminate(OnTerminate);
  for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS}) std::signal(sig, OnFatalSignal);
}

void AnalyticsClient::Reset() noexcept {
  started_ = false;
  crashReporting_ = false;
  logEnabled_ = false;
  logLevel_ = LogLevel::Error;
  gCrashPath[0] = '\0';
}

}  // namespace df
