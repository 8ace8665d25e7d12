#include "engine/scene/LoadError.h"

#include <utility>

#include "engine/core/FileRead.h"

namespace df {
namespace {

std::string Compose(const std::string& file, const std::string& objectPath,
                    const std::string& field, const std::string& message) {
  std::string line;
  for (const std::string* part : {&file, &objectPath, &field, &message}) {
    if (part->empty()) continue;
    if (!line.empty()) line += ": ";
    line += *part;
  }
  // The message must stay one line, and whole, even when a part carries a newline or a NUL (a
  // field name or a string value quoted from a hostile file): control characters are escaped.
  return EscapeControls(line);
}

}  // namespace

LoadError::LoadError(std::string f, std::string path, std::string fld, std::string msg)
    : std::runtime_error(Compose(f, path, fld, msg)),
      file(std::move(f)),
      objectPath(std::move(path)),
      field(std::move(fld)),
      message(std::move(msg)) {}

}  // namespace df
