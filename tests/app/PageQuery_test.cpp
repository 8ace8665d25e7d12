// A page's query string as the command line: what it takes, and what it skips with a warning
// instead of refusing to start.
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/PageQuery.h"

namespace df::app {
namespace {

using Args = std::vector<std::string>;

// The leading "?" is optional and empty pieces between "&" are dropped. A switch that is on
// becomes a bare option, one that is off adds nothing, and trace brings its own "-" argument.
// Values are decoded, so "%34%32" gives "42" and "3+0" gives "3 0". Repeats are kept in query
// order.
TEST(PageQuery, GivesTheCommandLine) {
  const std::vector<std::pair<std::string, Args>> cases = {
      {"", {}},
      {"?", {}},
      {"?autoplay&seed=3&levels=2&trace", {"--autoplay", "--seed", "3", "--levels", "2", "--trace", "-"}},
      {"autoplay&&dump-prefs&", {"--autoplay", "--dump-prefs"}},
      {"?autoplay=1&trace=true&dev-aids=yes", {"--autoplay", "--trace", "-", "--dev-aids"}},
      {"?autoplay=0&trace=false&dump-prefs=off&dev-aids=no", {}},
      {"?seed=%34%32&fps=3+0", {"--seed", "42", "--fps", "3 0"}},
      {"?seed=", {"--seed", ""}},  // the command line says it needs a value
      {"?levels=1&levels=2", {"--levels", "1", "--levels", "2"}},
  };
  for (const auto& [query, args] : cases) {
    const PageQuery q = ParsePageQuery(query);
    EXPECT_EQ(q.args, args) << query;
    EXPECT_EQ(q.warning, "") << query;
  }
}

// A skipped parameter does not stop the ones after it: "levels=1" still gets through behind a bad
// escape. Complaints are grouped by reason and joined with "; ". An unknown parameter is quoted by
// name alone, a malformed one as its whole undecoded text, and "%00" counts as malformed. Options
// such as "headless" work on the command line but are unknown here.
TEST(PageQuery, SkipsWhatItDoesNotKnowInOneWarning) {
  const std::vector<std::tuple<std::string, Args, std::string>> cases = {
      {"?fbclid=IwAR0abc&utm_source=news&autoplay", {"--autoplay"},
       "ignoring parameters the game does not know: \"fbclid\", \"utm_source\""},
      {"?%ZZ", {}, "ignoring parameters with a malformed %-escape: \"%ZZ\""},
      {"?seed=4%", {}, "ignoring parameters with a malformed %-escape: \"seed=4%\""},
      {"?auto%00play&levels=1", {"--levels", "1"},
       "ignoring parameters with a malformed %-escape: \"auto%00play\""},
      {"?autoplay=maybe&trace", {"--trace", "-"},
       "ignoring switches that are neither on (1, true) nor off (0, false): autoplay=\"maybe\""},
      {"?headless&data-dir=/x&x=%41", {},
       "ignoring parameters the game does not know: \"headless\", \"data-dir\", \"x\""},
      {"?a&%G0=1", {},
       "ignoring parameters the game does not know: \"a\"; ignoring parameters with a malformed "
       "%-escape: \"%G0=1\""},
  };
  for (const auto& [query, args, warning] : cases) {
    const PageQuery q = ParsePageQuery(query);
    EXPECT_EQ(q.args, args) << query;
    EXPECT_EQ(q.warning, warning) << query;
  }
}

// Walks the option table itself, so an entry added there without a matching command-line option
// fails here.
TEST(PageQuery, EveryPageOptionIsACommandLineOption) {
  for (const PageOption& option : kPageOptions) {
    Args args{"--" + std::string(option.name)};
    // A value each option takes: a date for the day's level, a count for the others.
    if (option.kind == PageOptionKind::Value) args.push_back(option.name == "daily" ? "2027-01-04" : "1");
    // The same argument ParsePageQuery puts after "--trace".
    if (option.kind == PageOptionKind::Trace) args.push_back("-");
    // The result is a variant, and holding Options means the arguments were accepted.
    const auto parsed = ParseCommandLine(args);
    EXPECT_TRUE(std::holds_alternative<Options>(parsed)) << option.name;
  }
}

}  // namespace
}  // namespace df::app
