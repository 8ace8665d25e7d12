#pragma once
// Reading the JSON text of a data file. Every reader of data files (scenes, templates,
// controllers, clips, paths) goes through here, so every JSON fault, including numbers too
// large for a double, becomes the same one-line LoadError: "<file>: malformed JSON: <parser's
// words, with line and column>". The words never quote the file's text: a file that is not
// JSON at all (whatever a path led to) is reported by position only.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace df {

// The parser's words for a fault, without its "[json.exception.parse_error.101] " tag and
// without any text it quotes from the input ("last read: ...").
[[nodiscard]] std::string JsonErrorText(const nlohmann::json::exception& e);

// Parses plain JSON (no comments). Throws LoadError naming `fileName`.
[[nodiscard]] nlohmann::json ParseJsonFile(std::string_view text, const std::string& fileName);

}  // namespace df
