/*
 * Each message goes through one function that counts it, then under a single mutex prints it,
 * passes errors to the sink and adds it to the trace. The lock keeps stderr and the trace in the
 * same order across threads. The counts are atomic, so reading them takes no lock.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

#include "engine/core/Trace.h"

namespace df {
namespace {
std::atomic<int> gInfo{0};
std::atomic<int> gError{0};
std::atomic<LogLevel> gStderrLevel{LogLevel::Info};
std::mutex gMutex;
Log::ErrorSink gErrorSink = nullptr;  // under gMutex

void Write(LogLevel level, std::string_view message, bool traced = true) {
  (level == LogLevel::Error ? gError : gInfo).fetch_add(1, std::memory_order_relaxed);
  std::lock_guard lock(gMutex);
  // The threshold affects stderr alone; a line held back here is still counted.
  if (level >= gStderrLevel.load(std::memory_order_relaxed)) {
    // A string_view need not end in a zero byte, so its length is passed.
    std::fprintf(stderr, "%s: %.*s\n", level == LogLevel::Error ? "error" : "info",
                 static_cast<int>(message.size()), message.data());
  }
  // The mutex is not recursive: a sink that logs would deadlock.
  if (level == LogLevel::Error && gErrorSink) gErrorSink(message);
  if (traced && Trace::IsOpen()) {
    Trace::Emit("log", {{"level", level == LogLevel::Error ? "error" : "info"},
                        {"message", std::string(message)}});
  }
}
}  // namespace

void Log::Detail(std::string_view message) { Write(LogLevel::Detail, message); }
void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }
void Log::MachineInfo(std::string_view message) { Write(LogLevel::Info, message, false); }
void Log::SetStderrLevel(LogLevel level) { gStderrLevel.store(level); }
void Log::SetErrorSink(ErrorSink sink) {
  std::lock_guard lock(gMutex);
  gErrorSink = sink;
}
int Log::ErrorCount() { return gError.load(); }
int Log::InfoCount() { return gInfo.load(); }

}  // namespace df
