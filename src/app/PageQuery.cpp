/*
 * Turns a query string into command-line arguments in one pass from left to right. Each part
 * between '&' signs is split at its first '=', decoded, and looked up in kPageOptions; it then
 * adds arguments, adds nothing, or joins one of three lists of skipped parts. Those lists become a
 * single warning at the end, so a bad part does not stop the ones after it.
 */
#include "app/PageQuery.h"

#include <optional>

namespace df::app {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A query component with its %XX escapes and '+' decoded; nothing when an escape is cut short
// or not hexadecimal, or decodes to a NUL (no option name or value holds one).
std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%') {
      // Both digits must exist: "%4" has size 2, so at i = 0 the test 2 >= 2 rejects it, while
      // "%41" passes.
      if (i + 2 >= text.size()) return std::nullopt;
      const int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
      if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return std::nullopt;
      // "%2B" gives 2 * 16 + 11 = 43, a literal '+'; output is not scanned again, so it does not
      // turn into a space.
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// A flag's value: on, off, or neither.
std::optional<bool> FlagValue(std::string_view value) {
  for (std::string_view on : {"", "1", "true", "yes", "on"}) {
    if (value == on) return true;
  }
  for (std::string_view off : {"0", "false", "no", "off"}) {
    if (value == off) return false;
  }
  return std::nullopt;
}

// At most this many characters of a part the page did not take are quoted in the warning.
constexpr std::size_t kQuoteLimit = 40;

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text.substr(0, kQuoteLimit)) {
    // The cast matters where char is signed: UTF-8 bytes would be negative there and be replaced
    // like control characters.
    out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
  }
  if (text.size() > kQuoteLimit) out += "...";
  return out + "\"";
}

}  // namespace

PageQuery ParsePageQuery(std::string_view query) {
  PageQuery out;
  std::vector<std::string> unknown, malformed, badFlags;
  if (!query.empty() && query.front() == '?') query.remove_prefix(1);
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view part = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    if (part.empty()) continue;
    const std::size_t eq = part.find('=');
    const auto name = Unescape(part.substr(0, eq));
    // Splitting comes before decoding, so an escaped '&' or '=' stays inside its name or value. A
    // bare name gets an empty value, which FlagValue reads as on.
    const auto value = eq == std::string_view::npos ? std::optional<std::string>("") : Unescape(part.substr(eq + 1));
    if (!name || !value) {
      malformed.push_back(Quote(part));
      continue;
    }
    const PageOption* option = nullptr;
    for (const PageOption& o : kPageOptions) {
      if (o.name == *name) option = &o;
    }
    if (!option) {
      unknown.push_back(Quote(*name));
      continue;
    }
    const std::string flag = "--" + *name;
    switch (option->kind) {
      case PageOptionKind::Value:
        out.args.push_back(flag);
        out.args.push_back(*value);
        break;
      case PageOptionKind::Flag:
      case PageOptionKind::Trace: {
        const auto on = FlagValue(*value);
        // This tests whether the value was understood, not whether it is on; a flag that is off
        // adds no argument.
        if (!on) {
          badFlags.push_back(*name + "=" + Quote(*value));
        } else if (*on) {
          out.args.push_back(flag);
          if (option->kind == PageOptionKind::Trace) out.args.emplace_back("-");
        }
        break;
      }
    }
  }
  // Adds one group to the warning, with "; " between groups and ", " between items; an empty group
  // leaves no trace.
  auto list = [&out](const std::vector<std::string>& items, std::string_view what) {
    if (items.empty()) return;
    if (!out.warning.empty()) out.warning += "; ";
    out.warning += what;
    for (std::size_t i = 0; i < items.size(); ++i) out.warning += (i ? ", " : " ") + items[i];
  };
  list(unknown, "ignoring parameters the game does not know:");
  list(malformed, "ignoring parameters with a malformed %-escape:");
  list(badFlags, "ignoring switches that are neither on (1, true) nor off (0, false):");
  return out;
}

}  // namespace df::app
