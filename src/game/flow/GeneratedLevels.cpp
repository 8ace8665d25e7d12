/*
 * Makes level templates on request and keeps the latest few. Get, Daily and Prepare all go through
 * Make, which looks a request up by its key and generates and parses the text only on a miss.
 */
#include "game/flow/GeneratedLevels.h"

#include <deque>
#include <string>
#include <utility>

#include "engine/scene/SceneFile.h"
#include "game/flow/DailyLevel.h"

namespace df::game {

namespace {

// The last few levels made: the one played, the one prepared, and a replayed one.
constexpr std::size_t kKept = 4;

struct Kept {
  std::string key;
  Template level;
};

std::deque<Kept>& Cache() {
  static std::deque<Kept> cache;
  return cache;
}

int& Made() {
  static int made = 0;
  return made;
}

// Every request field used here is part of the key. Seed 7 and difficulty 250 without a name give
// "7/250//", or "7/250/b/" for a bonus level.
std::string KeyOf(const LevelRequest& r) {
  return std::to_string(r.seed) + "/" + std::to_string(r.difficulty) + (r.bonus ? "/b/" : "//") +
         r.name;
}

Template Make(const LevelRequest& request) {
  const std::string key = KeyOf(request);
  for (const Kept& k : Cache()) {
    // A hit does not move the entry, so the oldest made level is dropped first, even if just used.
    if (k.key == key) return k.level;
  }
  const std::string text = LevelGenerator::Generate(request);
  const std::string name = request.name.empty()
                               ? (request.bonus ? "Bonus_Gen_" : "Gen_") + std::to_string(request.seed)
                               : request.name;
  Template level = ParseTemplateFile(text, "generated/" + name + ".json");
  ++Made();
  Cache().push_back({key, level});
  if (Cache().size() > kKept) Cache().pop_front();
  return level;
}

}  // namespace

Template GeneratedLevels::Get(const LevelRequest& request) { return Make(request); }

Template GeneratedLevels::Daily(int day) {
  LevelRequest request;
  request.seed = DailyLevel::Seed(day);
  request.difficulty = DailyLevel::Difficulty(day);
  // Must match the request in DailyLevel::Generate, or the two would give different levels for one
  // day.
  request.name = "Daily_" + DailyLevel::FormatDate(day);
  return Make(request);
}

void GeneratedLevels::Prepare(const LevelRequest& request) { (void)Make(request); }

int GeneratedLevels::MadeCount() { return Made(); }

}  // namespace df::game
