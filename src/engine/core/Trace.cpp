/*
 * Keeps one output file for the process and writes each event as a single JSON line stamped with
 * the current game time and frame. The line is built before the mutex is taken, so the lock covers
 * little more than the write.
 */
#include "engine/core/Trace.h"

#include <mutex>

#include "engine/core/Time.h"

namespace df {
namespace {
std::mutex gMutex;
std::FILE* gFile = nullptr;
bool gOwned = false;
}  // namespace

bool Trace::Open(const std::string& path) {
  // Must come before the lock, since Close takes the same non-recursive mutex.
  Close();
  std::lock_guard lock(gMutex);
  if (path == "-") {
    gFile = stdout;
    gOwned = false;
  } else {
    gFile = std::fopen(path.c_str(), "w");
    gOwned = gFile != nullptr;
  }
  if (gFile) std::setvbuf(gFile, nullptr, _IOLBF, 1 << 16);
  return gFile != nullptr;
}

void Trace::Close() {
  std::lock_guard lock(gMutex);
  if (gFile) {
    std::fflush(gFile);
    if (gOwned) std::fclose(gFile);
  }
  gFile = nullptr;
  gOwned = false;
}

bool Trace::IsOpen() { return gFile != nullptr; }

void Trace::Emit(std::string_view ev, const nlohmann::json& fields) {
  if (!gFile) return;
  nlohmann::json line = nlohmann::json::object();
  // Rounded to the microsecond so the same run prints the same text on every machine.
  line["t"] = static_cast<double>(static_cast<long long>(Time::time() * 1e6 + 0.5)) / 1e6;
  line["f"] = Time::frameCount();
  line["ev"] = ev;
  if (fields.is_object()) {
    // Copied last, so an event field named "t", "f" or "ev" replaces the standard one.
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  }
  // Invalid UTF-8 is replaced; the default handler would throw.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::lock_guard lock(gMutex);
  // The trace may have been closed while the line was being built.
  if (!gFile) return;
  std::fwrite(text.data(), 1, text.size(), gFile);
  std::fputc('\n', gFile);
}

}  // namespace df
