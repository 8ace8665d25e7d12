#pragma once
// The run's trace: JSON lines, one per event, each with "t" (game seconds), "f" (frame) and
// "ev" (the event's name), plus the event's own fields. Closed by default; the app opens it with
// --trace FILE or "-" for stdout. Events are written at once (line-buffered) so a killed run
// keeps every line written before the kill.

#include <cstdio>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace df {

class Trace {
 public:
  // Opens the trace at `path` ("-" is stdout). Returns false (and stays closed) when the file
  // cannot be created.
  static bool Open(const std::string& path);
  static void Close();
  [[nodiscard]] static bool IsOpen();

  // Writes one event line. `fields` must be a JSON object (or null for none).
  static void Emit(std::string_view ev, const nlohmann::json& fields = nullptr);
};

}  // namespace df
