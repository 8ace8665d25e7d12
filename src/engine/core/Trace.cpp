/*
 * Writes events to the FILE held in the current EngineContext, where a null file means closed.
 * Emit builds its line before taking the mutex, so the lock covers only the write; Open and Close
 * change the file under that same mutex.
 */
#include "engine/core/Trace.h"

#include <mutex>

#include "engine/core/EngineContext.h"
#include "engine/core/Time.h"

namespace df {
bool Trace::Open(const std::string& path) {
  // Must come before the lock, as Close() takes the same mutex.
  Close();
  EngineContext::TraceState& t = EngineContext::Current().trace;
  std::lock_guard lock(t.mutex);
  if (path == "-") {
    t.file = stdout;
    t.owned = false;
  } else {
    t.file = std::fopen(path.c_str(), "w");
    t.owned = t.file != nullptr;
  }
  if (t.file) std::setvbuf(t.file, nullptr, _IOLBF, 1 << 16);
  return t.file != nullptr;
}

void Trace::Close() {
  EngineContext::TraceState& t = EngineContext::Current().trace;
  std::lock_guard lock(t.mutex);
  if (t.file) {
    std::fflush(t.file);
    if (t.owned) std::fclose(t.file);
  }
  t.file = nullptr;
  t.owned = false;
}

bool Trace::IsOpen() { return EngineContext::Current().trace.file != nullptr; }

void Trace::Emit(std::string_view ev, const nlohmann::json& fields) {
  EngineContext::TraceState& t = EngineContext::Current().trace;
  if (!t.file) return;
  nlohmann::json line = nlohmann::json::object();
  // Rounded to the microsecond so the same run prints the same text on every machine.
  line["t"] = static_cast<double>(static_cast<long long>(Time::time() * 1e6 + 0.5)) / 1e6;
  line["f"] = Time::frameCount();
  line["ev"] = ev;
  if (fields.is_object()) {
    // Copied last, so a field named t, f or ev replaces the standard one.
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  }
  // Invalid UTF-8 is replaced instead of throwing.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::lock_guard lock(t.mutex);
  // Checked again because Close() may have run while the line was built.
  if (!t.file) return;
  std::fwrite(text.data(), 1, text.size(), t.file);
  std::fputc('\n', t.file);
}

}  // namespace df
