#pragma once
// The words the player reads, in the player's language. Every text is written in English in
// the scenes and the code, and that English text is its key: lang/<code>.json holds one
// language's table,
//   {"name": "Español", "strings": {"PLAY": "JUGAR", "Level {}": "Nivel {}", ...}}
// and the English table lists every key (each its own text), so a test can check that every
// language has every key. lang/languages.json lists the codes in a fixed order (a stored
// choice is a place in that list, so new languages go at its end).
//
// A Text shows Translate(text): a key the table lacks (a number, a name) shows as it stands.
// Texts built in code go through Format, whose "{}" are filled in order after translating.
//
// Threads: main thread. The table in use is process-wide; Reset() goes back to English with
// no table read (tests, a new run).

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace df {

class Localization {
 public:
  static constexpr std::string_view kSourceLanguage = "en";

  // The codes of lang/languages.json, read once for each asset folder ("en" alone when it
  // cannot be read).
  [[nodiscard]] static const std::vector<std::string>& Languages();
  [[nodiscard]] static bool Known(std::string_view code);
  // Reads and uses the table of `code`. False, logging the file and the fault and keeping the
  // table in use, when the code is not listed or its file is missing or malformed.
  static bool Use(std::string_view code);
  // The language in use.
  [[nodiscard]] static const std::string& code();
  // The language's own name ("Español"), from its table's "name".
  [[nodiscard]] static const std::string& name();
  // The text for `key` in the language in use: its table's entry, else `key` itself.
  [[nodiscard]] static std::string_view Translate(std::string_view key);
  // Translate(key), then each "{}" replaced by the next of `args`.
  [[nodiscard]] static std::string Format(std::string_view key, std::initializer_list<std::string_view> args);
  // Goes up by one each time the table in use changes, so cached layouts redo themselves.
  [[nodiscard]] static std::uint32_t generation() noexcept;

  // The language code of a locale name: "es_ES.UTF-8" and "es-419" give "es"; "", "C" and
  // "POSIX" give "".
  [[nodiscard]] static std::string FromLocale(std::string_view locale);

  static void Reset();
};

}  // namespace df
