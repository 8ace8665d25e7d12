// Every level the game scene lists, played through the program as a player would meet it:
//   - the autopilot wins it at 30, 60, 144 and 240 frames a second without a saw's cut, and the
//     level loads without a word from the loader about its file;
//   - a finger held still in the centre from the release on does not win it;
//   - with a steering error the autopilot wins most seeds of the first levels and fewer of the
//     last, so the list runs from easy to hard.
// The levels are read from the game scene, so a level added to the list is checked here too.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/LevelRunKit.h"

namespace {

using namespace df::app::test;

struct Listed {
  std::string file;  // asset path, "levels/level_01.json"
  bool bonus = false;
};

// The regular levels in play order, then the bonus levels, as the game scene lists them.
std::vector<Listed> ListedLevels() {
  std::ifstream in(std::string(DF_ASSETS_DIR) + "/scenes/game.json");
  const auto scene = nlohmann::json::parse(in, nullptr, false);
  std::vector<Listed> out;
  if (!scene.is_object()) return out;
  for (const auto& object : scene["objects"]) {
    for (const auto& component : object.value("components", nlohmann::json::array())) {
      if (component.value("class", "") != "LevelManager") continue;
      const auto& fields = component["fields"];
      for (const auto& e : fields["levels"]) out.push_back({e["template"], false});
      for (const auto& e : fields["bonusLevels"]) out.push_back({e["template"], true});
    }
  }
  return out;
}

// Names a case by its file in test output.
void PrintTo(const Listed& l, std::ostream* os) { *os << l.file; }

std::string Stem(const std::string& file) { return fs::path(file).stem().string(); }

// What the run of `file` came to; the log lines gathered are those that name its file.
Outcome Read(const Result& r, const std::string& file) { return ReadOutcome(r, fs::path(file).filename().string()); }

class LevelRun : public LevelFileRun {};

class EveryLevel : public LevelRun, public ::testing::WithParamInterface<Listed> {};

TEST_P(EveryLevel, TheAutopilotWinsItWithoutACutAt30_60_144And240FramesASecond) {
  const std::string& file = GetParam().file;
  struct Rate {
    int fps;
    int seed;  // other seeds at each rate: other orders, other gate layouts
  };
  // The high rates get several seeds: there the bot's hand meets the frames least often.
  for (const Rate rate : {Rate{30, 1}, Rate{60, 2}, Rate{144, 3}, Rate{144, 4}, Rate{144, 5},
                          Rate{144, 6}, Rate{240, 7}, Rate{240, 8}, Rate{240, 9}, Rate{240, 10}}) {
    SCOPED_TRACE(std::to_string(rate.fps) + " fps, seed " + std::to_string(rate.seed));
    const Result r = Play(file,
                          "--autoplay --levels 1 --fps " + std::to_string(rate.fps) + " --seed " +
                              std::to_string(rate.seed),
                          "data");
    ASSERT_EQ(r.code, 0) << r.err;
    const Outcome o = Read(r, file);
    EXPECT_TRUE(o.won);
    EXPECT_FALSE(o.cut);
    EXPECT_FALSE(o.over);
    // The loader's checks of the level's geometry speak up by naming the file.
    EXPECT_TRUE(o.aboutFile.empty()) << o.aboutFile.front();
  }
}

TEST_P(EveryLevel, AFingerHeldStillInTheCentreFromTheReleaseOnDoesNotWinIt) {
  const std::string& file = GetParam().file;
  // Where the play button is and when the run is released: the autopilot's tap, and its press
  // that starts the run, from a recording of its first seconds on this level.
  const fs::path recording = dir / "autopilot.jsonl";
  ASSERT_EQ(Play(file, "--autoplay --seconds 9 --seed 1 --record '" + recording.string() + "'",
                 "rec")
                .code,
            0);
  const std::vector<nlohmann::json> downs = Presses(recording);
  ASSERT_GE(downs.size(), 2u) << "the autopilot tapped play and started the run";
  const fs::path script = dir / "still.jsonl";
  WriteStillFinger(script, downs[0], downs[1]);
  // Several seeds, for several orders and gate layouts: among them some that once put the
  // fitting gates in the centre (tools/level_table.py counts wins over 100 seeds).
  for (const int seed : {1, 26, 60, 76, 98}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // Long enough for the longest level, its judging and the verdict's panel.
    const Result r = Play(file, "--seconds 80 --seed " + std::to_string(seed) + " --input '" +
                                    script.string() + "'",
                          "still");
    ASSERT_EQ(r.code, 0) << r.err;
    const Outcome o = Read(r, file);
    EXPECT_FALSE(o.won);
    EXPECT_TRUE(o.judged || o.over) << "the run came to an end";
  }
}

INSTANTIATE_TEST_SUITE_P(Listed, EveryLevel, ::testing::ValuesIn(ListedLevels()),
                         [](const ::testing::TestParamInfo<Listed>& info) {
                           return Stem(info.param.file);
                         });

// The win rate under a steering error, seed by seed: with a small error (±1) every regular
// level is won by at least half the seeds; with a larger one (±2) the first levels are won by
// most seeds, the last by fewer, and the rates fall along the list (a rank correlation), with
// no level out of reach. The README's table gives the figures over more seeds.
TEST_F(LevelRun, WithASteeringErrorTheFirstLevelsAreWonMoreOftenThanTheLast) {
  constexpr int kSeeds = 12;
  std::vector<std::string> regular;
  for (const Listed& l : ListedLevels()) {
    if (!l.bonus) regular.push_back(l.file);
  }
  ASSERT_GE(regular.size(), 6u);
  // Wins per level and error, over kSeeds seeds.
  auto winsUnder = [&](const char* error) {
    std::vector<std::atomic<int>> wins(regular.size());
    InParallel(regular.size() * kSeeds, [&](std::size_t i) {
      const std::size_t level = i / kSeeds;
      const int seed = static_cast<int>(i % kSeeds) + 1;
      const Result r = Play(regular[level],
                            std::string("--autoplay --levels 1 --steer-error ") + error +
                                " --seed " + std::to_string(seed),
                            "data" + std::string(error) + "_" + std::to_string(i));
      if (r.code == 0 && Read(r, regular[level]).won) ++wins[level];
    });
    std::vector<int> out;
    for (const auto& w : wins) out.push_back(w.load());
    return out;
  };
  const std::vector<int> small = winsUnder("1.0");
  const std::vector<int> large = winsUnder("2.0");

  std::vector<double> rate;
  std::string table;
  for (std::size_t i = 0; i < regular.size(); ++i) {
    rate.push_back(static_cast<double>(large[i]) / kSeeds);
    table += Stem(regular[i]) + " ±1: " + std::to_string(small[i]) + "/" + std::to_string(kSeeds) +
             ", ±2: " + std::to_string(large[i]) + "/" + std::to_string(kSeeds) + "\n";
    EXPECT_GE(2 * small[i], kSeeds) << Stem(regular[i]) << ": won by fewer than half under ±1";
  }
  SCOPED_TRACE(table);
  const std::size_t third = regular.size() / 3;
  const double first = std::accumulate(rate.begin(), rate.begin() + third, 0.0) / third;
  const double last = std::accumulate(rate.end() - third, rate.end(), 0.0) / third;
  for (std::size_t i = 0; i < 3; ++i) EXPECT_GT(rate[i], 0.5) << Stem(regular[i]);
  EXPECT_LT(last, first);
  // Spearman's rank correlation between the place in the list and the win rate (ties share
  // their mean rank): clearly negative when the list runs from easy to hard.
  auto ranks = [](const std::vector<double>& v) {
    std::vector<double> r(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
      double below = 0, equal = 0;
      for (double x : v) {
        below += x < v[i];
        equal += x == v[i];
      }
      r[i] = below + (equal + 1) / 2;
    }
    return r;
  };
  std::vector<double> place(rate.size());
  std::iota(place.begin(), place.end(), 1.0);
  const auto a = ranks(place), b = ranks(rate);
  const double ma = std::accumulate(a.begin(), a.end(), 0.0) / a.size();
  const double mb = std::accumulate(b.begin(), b.end(), 0.0) / b.size();
  double sab = 0, saa = 0, sbb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    sab += (a[i] - ma) * (b[i] - mb);
    saa += (a[i] - ma) * (a[i] - ma);
    sbb += (b[i] - mb) * (b[i] - mb);
  }
  const double rho = sbb > 0 ? sab / std::sqrt(saa * sbb) : 0.0;
  EXPECT_LE(rho, -0.5);
}

}  // namespace
