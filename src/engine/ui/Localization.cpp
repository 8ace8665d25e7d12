/*
 * Holds the one language table in use for the whole process and answers text lookups from it. Use
 * checks the code against the Languages list, builds a complete new state from the JSON file and
 * only then swaps it in, so a failed load changes nothing. Translate and Format read that state,
 * and its generation number tells callers that cached text is out of date.
 */
#include "engine/ui/Localization.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

#include "engine/core/Log.h"
#include "engine/scene/Assets.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/LoadError.h"

namespace df {
namespace {

// The defaults are the English state with no table, in which every key translates to itself.
struct State {
  std::string code{Localization::kSourceLanguage};
  std::string name = "English";
  std::map<std::string, std::string, std::less<>> strings;
  std::uint32_t generation = 0;
};

State& S() {
  static State state;
  return state;
}

std::vector<std::string> ReadLanguages() {
  std::vector<std::string> codes;
  try {
    const nlohmann::json list = ParseJsonFile(Assets::ReadText("lang/languages.json"), "lang/languages.json");
    if (list.is_array()) {
      for (const auto& c : list) {
        if (c.is_string()) codes.push_back(c.get<std::string>());
      }
    }
  } catch (const std::exception& e) {
    Log::Error(std::string("lang/languages.json: ") + e.what() + "; the game is in English");
  }
  // The source language is present even when the list is unreadable or omits it; it then goes to
  // the front and shifts the other places by one.
  if (std::find(codes.begin(), codes.end(), Localization::kSourceLanguage) == codes.end()) {
    codes.insert(codes.begin(), std::string(Localization::kSourceLanguage));
  }
  return codes;
}

}  // namespace

const std::vector<std::string>& Localization::Languages() {
  // Read again when the asset folder changes (tests and tools point it elsewhere).
  static std::filesystem::path readFrom;
  static std::vector<std::string> codes;
  static bool read = false;
  if (!read || readFrom != Assets::Root()) {
    readFrom = Assets::Root();
    codes = ReadLanguages();
    read = true;
  }
  return codes;
}

bool Localization::Known(std::string_view code) {
  const auto& codes = Languages();
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

bool Localization::Use(std::string_view code) {
  // Checked before the path is built, so only listed codes become part of a file name.
  if (!Known(code)) {
    Log::Error("no language table for \"" + std::string(code) + "\"");
    return false;
  }
  const std::string file = "lang/" + std::string(code) + ".json";
  State next;
  try {
    const nlohmann::json table = ParseJsonFile(Assets::ReadText(file), file);
    if (!table.is_object() || !table.contains("strings") || !table["strings"].is_object()) {
      throw LoadError(file, "", "strings", "expected an object of texts");
    }
    // A missing name falls back to the code; one that is not a string throws and ends in the catch
    // below.
    next.name = table.value("name", std::string(code));
    for (const auto& [key, text] : table["strings"].items()) {
      if (!text.is_string()) throw LoadError(file, "", "strings." + key, "expected a text");
      next.strings.emplace(key, text.get<std::string>());
    }
  } catch (const std::exception& e) {
    Log::Error(e.what());
    return false;
  }
  next.code = std::string(code);
  // Carried over from the old state, since `next` starts at 0 and callers would otherwise miss the
  // change.
  next.generation = S().generation + 1;
  S() = std::move(next);
  return true;
}

const std::string& Localization::code() { return S().code; }
const std::string& Localization::name() { return S().name; }

// The view points into the table or at the caller's own key, so copy it if it must outlive the key
// or the next Use or Reset.
std::string_view Localization::Translate(std::string_view key) {
  const auto& strings = S().strings;
  const auto it = strings.find(key);
  return it == strings.end() ? key : std::string_view(it->second);
}

std::string Localization::Format(std::string_view key, std::initializer_list<std::string_view> args) {
  const std::string_view pattern = Translate(key);
  std::string out;
  auto next = args.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // "Level {}" with "3" gives "Level 3". Once the arguments run out a "{}" is copied as it
    // stands, and inserted text is not searched for more.
    if (pattern[i] == '{' && i + 1 < pattern.size() && pattern[i + 1] == '}' && next != args.end()) {
      out += *next++;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

std::uint32_t Localization::generation() noexcept { return S().generation; }

std::string Localization::FromLocale(std::string_view locale) {
  std::string code;
  for (const char c : locale) {
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (code == "c" || code == "posix") return {};
  return code;
}

void Localization::Reset() {
  // Saved first because the fresh State would restart the count at 0.
  const std::uint32_t generation = S().generation + 1;
  S() = State{};
  S().generation = generation;
}

}  // namespace df
