#include "engine/scene/JsonFile.h"

#include "engine/scene/LoadError.h"

namespace df {

std::string JsonErrorText(const nlohmann::json::exception& e) {
  std::string m = e.what();
  if (!m.empty() && m.front() == '[') {
    if (const auto close = m.find("] "); close != std::string::npos) m.erase(0, close + 2);
  }
  return m;
}

nlohmann::json ParseJsonFile(std::string_view text, const std::string& fileName) {
  try {
    // Plain JSON: allowing comments makes the parser a third slower.
    return nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    throw LoadError(fileName, "", "", "malformed JSON: " + JsonErrorText(e));
  }
}

}  // namespace df
