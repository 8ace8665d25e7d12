#pragma once
// Level files played through the built program: headless runs with their trace on stdout,
// several side by side without sharing a file, and what each run came to read from its trace.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/AppRun.h"

namespace df::app::test {

// What one run of a level came to, from its trace.
struct Outcome {
  bool won = false;                    // a verdict that wins
  bool judged = false;                 // a verdict at all
  bool cut = false;                    // a saw met the dude
  bool over = false;                   // the game-over state was entered
  std::vector<std::string> aboutFile;  // log lines that name the level's file
  std::vector<nlohmann::json> levels;  // `level` events
};

// The outcome of the run `r`; the log lines gathered are those that name `fileName` (none
// when it is empty).
inline Outcome ReadOutcome(const Result& r, const std::string& fileName) {
  Outcome o;
  for (const auto& e : Events(r.out)) {
    if (e["ev"] == "verdict") {
      o.judged = true;
      o.won = o.won || e["win"] == true;
    } else if (e["ev"] == "hazard" && e["tag"] == "Saw") {
      o.cut = true;
    } else if (e["ev"] == "state" && e["state"] == "GameOver") {
      o.over = true;
    } else if (e["ev"] == "level") {
      o.levels.push_back(e);
    } else if (e["ev"] == "log" && !fileName.empty() &&
               e["message"].get<std::string>().find(fileName) != std::string::npos) {
      o.aboutFile.push_back(e["message"]);
    }
  }
  return o;
}

// The presses (the `down` lines) of an input recording, in order.
inline std::vector<nlohmann::json> Presses(const fs::path& recording) {
  std::vector<nlohmann::json> downs;
  std::istringstream lines(Slurp(recording));
  for (std::string line; std::getline(lines, line);) {
    const auto j = nlohmann::json::parse(line);
    if (j.contains("down")) downs.push_back(j);
  }
  return downs;
}

// Writes the input script of a finger held still in the centre from the release on: the tap
// on play (a press let go 0.05 s later) and the press that starts the run, and nothing after.
inline void WriteStillFinger(const fs::path& script, const nlohmann::json& tap, const nlohmann::json& start) {
  std::ofstream out(script);
  out << nlohmann::json({{"t", tap["t"]}, {"down", tap["down"]}}).dump() << "\n"
      << nlohmann::json({{"t", tap["t"].get<double>() + 0.05}, {"up", tap["down"]}}).dump() << "\n"
      << nlohmann::json({{"t", start["t"]}, {"down", start["down"]}}).dump() << "\n";
}

// Calls `run` with every index below `count`, on up to four threads at once.
inline void InParallel(std::size_t count, const std::function<void(std::size_t)>& run) {
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    for (std::size_t i; (i = next++) < count;) run(i);
  };
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < std::clamp(std::thread::hardware_concurrency(), 1u, 4u); ++t) pool.emplace_back(worker);
  for (auto& t : pool) t.join();
}

class LevelFileRun : public AppRun {
 protected:
  // Runs the program with `args`, its output files named by `name` so that runs side by side
  // never share them.
  Result Run(const std::string& args, const std::string& name) const {
    const fs::path out = dir / (name + ".out"), err = dir / (name + ".err");
    const std::string cmd = std::string("'") + DF_APP_BINARY + "' " + args + " >'" +
                            out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(cmd.c_str());
    Result r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
    fs::remove(out);
    fs::remove(err);
    return r;
  }
  // A headless run of the level file `level` with its trace on stdout, on a store of its own
  // named by `name` too.
  Result Play(const fs::path& level, const std::string& args, const std::string& name) const {
    const fs::path data = dir / (name + "-data");
    fs::remove_all(data);
    Result r = Run("--headless --trace - --level '" + level.string() + "' --data-dir '" +
                       data.string() + "' " + args,
                   name);
    fs::remove_all(data);
    return r;
  }
};

}  // namespace df::app::test
