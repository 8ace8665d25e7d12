#pragma once
// A web page's query string as the program's command line: `?autoplay&seed=3&levels=2&trace`
// gives `--autoplay --seed 3 --levels 2 --trace -`. Links carry parameters of their own
// (`fbclid`, `utm_source`, ...), so what the page does not know is skipped and reported as a
// warning, never an error: the game still starts. A flag is on when given bare or as `=1`,
// `=true`, `=yes` or `=on`, and off as `=0`, `=false`, `=no` or `=off`. A value option passes
// its value on as it stands, so the command line judges it (`?seed=x` is refused as
// `--seed x` would be). A part whose %-escapes are malformed, or that decodes to a NUL, is
// skipped with a warning.
//
// Pure text work: no page, no browser; the browser program hands it `location.search`.

#include <string>
#include <string_view>
#include <vector>

namespace df::app {

// What a page parameter becomes on the command line.
enum class PageOptionKind {
  Flag,   // `--name` when on, nothing when off
  Value,  // `--name VALUE`
  Trace,  // `--name -`: trace lines go to the console
};

struct PageOption {
  std::string_view name;  // the parameter and the option's name without its "--"
  PageOptionKind kind;
};

// The options a page may set. Add a row to give the page another one.
inline constexpr PageOption kPageOptions[] = {
    {"autoplay", PageOptionKind::Flag},   {"seed", PageOptionKind::Value},
    {"levels", PageOptionKind::Value},    {"fps", PageOptionKind::Value},
    {"frames", PageOptionKind::Value},    {"seconds", PageOptionKind::Value},
    {"trace", PageOptionKind::Trace},     {"dump-prefs", PageOptionKind::Flag},
    {"dev-aids", PageOptionKind::Flag},   {"daily", PageOptionKind::Value},
};

struct PageQuery {
  std::vector<std::string> args;  // for ParseCommandLine
  std::string warning;            // what was skipped and why, in one line ("" when nothing)
};

// `query` with or without its leading '?'. A parameter given twice counts as given twice (the
// command line keeps the last value).
[[nodiscard]] PageQuery ParsePageQuery(std::string_view query);

}  // namespace df::app
