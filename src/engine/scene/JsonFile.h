#pragma once
// Reading the JSON text of a data file. Every reader of data files (scenes, templates,
// controllers, clips, paths) goes through here, so every JSON fault, including numbers too
// large for a double, becomes the same one-line LoadError: "<file>: malformed JSON: <parser's
// words, with line and column>".

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace df {

// The parser's words for a fault, without its "[json.exception.parse_error.101] " tag.
[[nodiscard]] std::string JsonErrorText(const nlohmann::json::exception& e);

// Parses plain JSON (no comments). Throws LoadError naming `fileName`.
[[nodiscard]] nlohmann::json ParseJsonFile(std::string_view text, const std::string& fileName);

}  // namespace df
