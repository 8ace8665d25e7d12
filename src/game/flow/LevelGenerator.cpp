#include "game/flow/LevelGenerator.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace df::game {

std::uint64_t LevelRandom::Next() noexcept {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

int LevelRandom::Range(int low, int high) noexcept {
  if (high <= low) return low;
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low);
  return low + static_cast<int>((Next() >> 11) % span);
}

bool LevelRandom::Chance(int perMille) noexcept { return Range(0, 1000) < perMille; }

std::string FormatTenths(int tenths) {
  std::string out;
  long long v = tenths;
  if (v < 0) {
    out += '-';
    v = -v;
  }
  out += std::to_string(v / 10);
  if (v % 10 != 0) {
    out += '.';
    out += static_cast<char>('0' + v % 10);
  }
  return out;
}

int LevelGenerator::DifficultyPerMille(double fraction) noexcept {
  if (!(fraction > 0.0)) return 0;  // also NaN
  if (fraction >= 1.0) return kMaxDifficulty;
  return static_cast<int>(fraction * kMaxDifficulty + 0.5);
}

namespace {

// Everything below is in tenths of a world unit.
constexpr int kUnit = 10;

// sin of the headings in steps of 15 degrees, times 1000; cos(h) is sin(h + 6 steps).
constexpr std::array<int, 24> kSin = {0,     259,  500,  707,  866,  966,  1000, 966,
                                      866,   707,  500,  259,  0,    -259, -500, -707,
                                      -866,  -966, -1000, -966, -866, -707, -500, -259};
int Sin(int heading) { return kSin[static_cast<std::size_t>(((heading % 24) + 24) % 24)]; }
int Cos(int heading) { return Sin(heading + 6); }

std::int64_t ISqrt(std::int64_t v) {
  if (v <= 0) return 0;
  std::int64_t r = 0, bit = std::int64_t{1} << 62;
  while (bit > v) bit >>= 2;
  while (bit != 0) {
    if (v >= r + bit) {
      v -= r + bit;
      r = (r >> 1) + bit;
    } else {
      r >>= 1;
    }
    bit >>= 2;
  }
  return r;
}

std::uint64_t Salted(std::uint32_t seed, std::uint64_t salt) {
  return (static_cast<std::uint64_t>(seed) << 8) ^ (salt * 0xD6E8FEB86659FD93ull);
}

struct Point {
  int x = 0, y = 0, z = 0;
};

// One step of the path: turn by `turn` headings, then run `length` forward while rising `rise`.
struct Step {
  int turn = 0;
  int length = 0;
  int rise = 0;
};

struct Path {
  std::vector<Point> points;
  int length = 0;  // along the chords; the curve through the points is a little longer
  // Stretches that rise or fall (from, to along the chords): saws keep off them, as the dude
  // running over a crest or down a slope does not hold its lane as closely.
  std::vector<std::pair<int, int>> slopes;
};

// The shapes a stretch of path takes. `safe` keeps to shapes that never turn back.
std::vector<Step> Shape(LevelRandom& r, bool safe) {
  const int side = r.Chance(500) ? 1 : -1;
  const int pick = r.Range(0, safe ? 3 : 6);
  switch (pick) {
    case 0:  // a straight run
      return {{0, r.Range(250, 400), 0}};
    case 1: {  // an S-curve: out to one side and back to the same heading
      const int s = side * r.Range(1, 3);
      const int l = r.Range(250, 320);
      return {{s, l, 0}, {-2 * s, l, 0}, {s, l, 0}};
    }
    case 2: {  // a hill: up, across, down (at most 1 in 15)
      const int rise = r.Range(12, 20);
      const int l = 300;
      const int s = r.Chance(400) ? side : 0;
      return {{s, l, rise}, {0, l, 0}, {-s, l, -rise}};
    }
    case 3: {  // a bend of 30 to 90 degrees
      const int s = side * r.Range(1, 3);
      const int n = r.Range(2, 4);
      std::vector<Step> steps;
      for (int i = 0; i < n; ++i) steps.push_back({s, r.Range(240, 300), 0});
      return steps;
    }
    case 4: {  // a hairpin: a half turn in four steps, then a straight
      std::vector<Step> steps;
      for (int i = 0; i < 4; ++i) steps.push_back({3 * side, 230, 0});
      steps.push_back({0, r.Range(200, 300), 0});
      return steps;
    }
    default: {  // a spiral: a tightening turn of 210 degrees
      std::vector<Step> steps;
      for (int l : {300, 280, 260, 250, 240, 230, 230}) steps.push_back({2 * side, l, 0});
      return steps;
    }
  }
}

// Samples every 2 units along the chords: false when two places far apart along the path come
// near each other across (the path comes back by itself, or its finish would).
bool KeepsAway(const std::vector<Point>& points) {
  struct Sample {
    std::int64_t x, z;
    int s;
  };
  std::vector<Sample> samples;
  int s = 0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const Point a = points[i], b = points[i + 1];
    const std::int64_t dx = b.x - a.x, dz = b.z - a.z;
    const int len = static_cast<int>(ISqrt(dx * dx + dz * dz));
    for (int t = 0; t < len; t += 2 * kUnit) {
      samples.push_back({a.x + dx * t / std::max(len, 1), a.z + dz * t / std::max(len, 1), s + t});
    }
    s += len;
  }
  samples.push_back({points.back().x, points.back().z, s});
  constexpr int kApart = 45 * kUnit;                          // along the path
  constexpr std::int64_t kNear = std::int64_t{26} * kUnit;    // across
  for (std::size_t i = 0; i < samples.size(); ++i) {
    for (std::size_t j = i + 1; j < samples.size(); ++j) {
      if (samples[j].s - samples[i].s < kApart) continue;
      const std::int64_t dx = samples[j].x - samples[i].x, dz = samples[j].z - samples[i].z;
      if (dx * dx + dz * dz < kNear * kNear) return false;
    }
  }
  return true;
}

Path MakePath(std::uint32_t seed, int target) {
  constexpr int kFinishStretch = 300;  // straight and flat before the end
  for (int attempt = 0;; ++attempt) {
    LevelRandom r(Salted(seed, 0x100 + static_cast<std::uint64_t>(attempt)));
    const bool safe = attempt >= 6;
    Path path;
    path.points = {{0, 0, 0}, {0, 0, 200}};
    path.length = 200;
    int heading = 0;
    while (path.length < target - kFinishStretch - 150) {
      // A shape that would run past the length wanted gives way to another, at last to a
      // straight run of what is left.
      std::vector<Step> shape;
      for (int tries = 0; tries < 6; ++tries) {
        shape = Shape(r, safe);
        int len = 0;
        for (const Step& step : shape) len += step.length;
        if (path.length + len <= target - kFinishStretch) break;
        shape.clear();
      }
      if (shape.empty()) shape = {{0, std::max(150, target - kFinishStretch - path.length), 0}};
      for (const Step& step : shape) {
        heading += step.turn;
        if (step.rise != 0) path.slopes.push_back({path.length, path.length + step.length});
        const Point& last = path.points.back();
        path.points.push_back({last.x + step.length * Sin(heading) / 1000, last.y + step.rise,
                               last.z + step.length * Cos(heading) / 1000});
        path.length += step.length;
      }
    }
    const int rest = std::max(kFinishStretch, target - path.length);
    const Point& last = path.points.back();
    path.points.push_back(
        {last.x + rest * Sin(heading) / 1000, last.y, last.z + rest * Cos(heading) / 1000});
    // The length along the chords as the points stand (each was rounded to a tenth).
    path.length = 0;
    for (std::size_t i = 0; i + 1 < path.points.size(); ++i) {
      const Point a = path.points[i], b = path.points[i + 1];
      const std::int64_t dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
      path.length += static_cast<int>(ISqrt(dx * dx + dy * dy + dz * dz));
    }
    if (KeepsAway(path.points)) return path;
  }
}

// ---- what stands along the path ----

enum class Row { Head, Hand, Leg, Body };
constexpr std::array<const char*, 4> kRowTemplate = {
    "templates/gates/head_row.json", "templates/gates/hand_row.json",
    "templates/gates/leg_row.json", "templates/gates/body_row.json"};

struct Item {
  std::string kind;  // a template of templates/level/ ("saw"), or a row's full path
  int at = 0;
  int offset = 0;
  std::string extra;  // more keys, already written (", \"height\": 2")
};

std::string TemplateOf(const std::string& kind) {
  if (kind.rfind("templates/", 0) == 0) return kind;
  return "templates/level/" + kind + ".json";
}

// A set piece: items at distances from its start, how long it is, and how much room it needs
// after its end before the next thing (a row or another piece) may stand.
struct Piece {
  std::vector<Item> items;
  int length = 0;
  int after = 0;  // (a row keeps at least kBeforeRow from it whatever this says)
  bool narrow = false;  // leaves lanes so narrow that a gate ahead must not draw the dude yet
};

enum class Kind {
  SideSaw, CentreSaw, Slalom, Pair, OneLane, Slots, PairThenCentre, JumpWall, Gravity, Hang,
  HeadMagnet, HandMagnet, BonusJump, BonusGravity, BonusLanes
};

// What the level holds so far, which decides what may come next.
struct Plan {
  int difficulty = 0;
  bool bonus = false;
  bool handSeen = false, headSeen = false;
  bool hangUsed = false;
  int jumps = 0, gravity = 0, magnets = 0;
  bool handRowLater = false;  // a hand row stands after the stretch being filled
};

int MagnetOffset(LevelRandom& r, const Plan& p) {
  // 2.2 from the centre line when easy, 0.6 when hard.
  const int off = 22 - 16 * p.difficulty / 1000 + r.Range(-1, 2);
  return r.Chance(500) ? off : -off;
}

Piece MakePiece(Kind kind, LevelRandom& r, Plan& p) {
  const int s = r.Chance(500) ? 1 : -1;
  Piece piece;
  auto saw = [&](int at, int offset) { piece.items.push_back({"saw", at, offset, ""}); };
  switch (kind) {
    case Kind::SideSaw:
      saw(0, 25 * s);
      break;
    case Kind::CentreSaw:
      saw(0, 0);
      break;
    case Kind::Slalom:
      saw(0, 25 * s);
      saw(60, -25 * s);
      piece.length = 60;
      break;
    case Kind::Pair:
      piece.narrow = true;
      saw(0, -17);
      saw(0, 17);
      break;
    case Kind::OneLane:
      saw(0, 0);
      saw(0, 26 * s);
      break;
    case Kind::Slots:
      piece.narrow = true;
      saw(0, -35);
      saw(0, 0);
      saw(0, 35);
      break;
    case Kind::PairThenCentre:
      piece.narrow = true;
      saw(0, -17);
      saw(0, 17);
      saw(110, 0);
      piece.length = 110;
      break;
    case Kind::JumpWall:
      // A dude with legs flies over the wall behind the pad; one without is cut.
      piece.items.push_back({"jump_pad", 0, 0, ""});
      saw(50, -26);
      saw(50, 0);
      saw(50, 26);
      piece.length = 50;
      piece.after = 170;  // the flight lands about 14.7 on; then room to choose a lane
      ++p.jumps;
      break;
    case Kind::Gravity:
      piece.items.push_back({"gravity_start", 0, 0, ""});
      saw(60, 25 * s);
      saw(120, -25 * s);
      piece.items.push_back({"gravity_stop", 180, 0, ""});
      piece.length = 180;
      piece.after = 40;
      ++p.gravity;
      break;
    case Kind::Hang: {
      piece.items.push_back({"climb", 0, 0, ""});
      piece.items.push_back({"hang_start", 50, 0, ""});
      // A hand tearer ends the hang only where a hand row follows to give hands back.
      const bool tear = p.handRowLater && r.Chance(600);
      piece.items.push_back({tear ? "sens" : "stop_climb", tear ? 140 : 150, 0, ""});
      piece.length = tear ? 140 : 150;
      piece.after = 60;
      p.hangUsed = true;
      break;
    }
    case Kind::HeadMagnet:
    case Kind::HandMagnet: {
      const int off = MagnetOffset(r, p);
      piece.items.push_back({kind == Kind::HeadMagnet ? "magnet_head" : "magnet_hands", 0, off,
                             off < 0 ? ", \"rotation\": [0, 180, 0]" : ""});
      piece.after = 50;
      ++p.magnets;
      break;
    }
    case Kind::BonusJump:
      piece.items.push_back({"jump_pad", 0, 0, ""});
      for (int i = 0; i < 3; ++i) piece.items.push_back({"coin", 40 + 20 * i, 0, ", \"height\": 2"});
      piece.length = 80;
      piece.after = 100;
      ++p.jumps;
      break;
    case Kind::BonusGravity: {
      const int len = r.Range(14, 20) * kUnit;
      piece.items.push_back({"gravity_start", 0, 0, ""});
      for (int at = 30; at < len - 20; at += 20) piece.items.push_back({"coin", at, 13 * s, ""});
      piece.items.push_back({"gravity_stop", len, 0, ""});
      piece.length = len;
      piece.after = 40;
      ++p.gravity;
      break;
    }
    case Kind::BonusLanes:
      for (int i = 0; i < 5; ++i) {
        piece.items.push_back({"coin", 20 * i, -26, ""});
        piece.items.push_back({"coin", 20 * i, 26, ""});
      }
      piece.length = 80;
      piece.after = 40;
      break;
  }
  return piece;
}

Kind ChooseKind(LevelRandom& r, const Plan& p) {
  const int d = p.difficulty;
  std::vector<std::pair<Kind, int>> weights;
  if (p.bonus) {
    weights = {{Kind::BonusJump, p.jumps < 4 ? 30 : 0},
               {Kind::BonusGravity, p.gravity < 2 ? 15 : 0},
               {Kind::BonusLanes, 30},
               {Kind::HeadMagnet, p.headSeen && p.magnets < 3 ? 12 : 0},
               {Kind::HandMagnet, p.handSeen && p.magnets < 3 ? 12 : 0}};
  } else {
    weights = {{Kind::SideSaw, 300 - 280 * d / 1000},
               {Kind::CentreSaw, 180 - 160 * d / 1000},
               {Kind::Slalom, 160 - 100 * d / 1000},
               {Kind::Pair, 60 + 300 * d / 1000},
               {Kind::OneLane, 60 + 200 * d / 1000},
               {Kind::Slots, 10 + 400 * d / 1000},
               {Kind::PairThenCentre, 10 + 300 * d / 1000},
               {Kind::JumpWall, p.jumps < 2 ? 110 : 0},
               {Kind::Gravity, p.gravity < 1 ? 80 : 0},
               {Kind::Hang, p.handSeen && !p.hangUsed ? 150 : 0},
               {Kind::HeadMagnet, p.headSeen && p.magnets < 2 + 4 * d / 1000 ? 60 + 500 * d / 1000 : 0},
               {Kind::HandMagnet, p.handSeen && p.magnets < 2 + 4 * d / 1000 ? 50 + 440 * d / 1000 : 0}};
  }
  int total = 0;
  for (const auto& [k, w] : weights) total += std::max(w, 0);
  int pick = r.Range(0, total);
  for (const auto& [k, w] : weights) {
    if (pick < std::max(w, 0)) return k;
    pick -= std::max(w, 0);
  }
  return weights.front().first;
}

// The rows in play order: every kind once, in a random order, then more rows; a row that
// follows one of its own kind closely (`tempt`) offers its fitting gate elsewhere, so the gate
// straight ahead tempts.
struct RowPlan {
  Row kind;
  bool tempt = false;  // stands close behind a row of the same kind
};

std::vector<RowPlan> PlanRows(LevelRandom& r, int d, bool bonus) {
  std::vector<Row> kinds = {Row::Head, Row::Hand, Row::Leg, Row::Body};
  for (std::size_t i = kinds.size() - 1; i > 0; --i) {
    std::swap(kinds[i], kinds[static_cast<std::size_t>(r.Range(0, static_cast<int>(i) + 1))]);
  }
  std::vector<RowPlan> rows;
  for (Row k : kinds) rows.push_back({k});
  int doubles = bonus ? 1 : (d >= 650 ? 2 : d >= 300 ? 1 : 0);
  if (!bonus && r.Chance(300)) doubles = std::max(0, doubles - 1);
  for (int i = 0; i < doubles; ++i) {
    // Double a row that is not doubled yet.
    for (int tries = 0; tries < 8; ++tries) {
      const std::size_t at = static_cast<std::size_t>(r.Range(0, static_cast<int>(rows.size())));
      const bool doubled = rows[at].tempt || (at + 1 < rows.size() && rows[at + 1].tempt);
      if (doubled) continue;
      // A bonus level's last magnets take the head and hands of a finger held still: it never
      // wears two of either.
      if (bonus && (rows[at].kind == Row::Head || rows[at].kind == Row::Hand)) continue;
      rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at) + 1, RowPlan{rows[at].kind, true});
      break;
    }
  }
  if (rows.size() < 6 && r.Chance(bonus ? 500 : 200 + 500 * d / 1000)) {
    // One more row, of a kind other than its neighbours, after the first.
    const std::size_t at = static_cast<std::size_t>(r.Range(1, static_cast<int>(rows.size()) + 1));
    for (int tries = 0; tries < 8; ++tries) {
      const Row k = static_cast<Row>(r.Range(0, 4));
      if (rows[at - 1].kind == k || (at < rows.size() && rows[at].kind == k)) continue;
      if (at < rows.size() && rows[at].tempt) continue;
      rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), RowPlan{k, false});
      break;
    }
  }
  // On harder levels legs lost to a saw late in the run are not given back: the last leg row
  // stands before the last two rows (three, and on the hardest first of all).
  if (!bonus && d >= 300) {
    std::size_t last = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].kind == Row::Leg) last = i;
    }
    const std::size_t behind = d >= 900 ? rows.size() : d >= 650 ? 3 : 2;  // rows after it
    while (last + behind >= rows.size() && last > 0 && !rows[last].tempt &&
           rows[last - 1].kind != Row::Leg && (last < 2 || rows[last - 2].kind != Row::Leg)) {
      std::swap(rows[last], rows[last - 1]);
      --last;
    }
  }
  return rows;
}

// Something the dude steers around, and how far from its centre it wants to pass.
struct Obstacle {
  int offset;
  int clearance;
};

// The saws and magnets of a piece's first (or last) place along the path.
std::vector<Obstacle> Ends(const Piece& piece, bool first) {
  std::vector<Obstacle> out;
  int edge = first ? 1 << 30 : -(1 << 30);
  for (const Item& it : piece.items) {
    const bool saw = it.kind == "saw", magnet = it.kind.rfind("magnet", 0) == 0;
    if (!saw && !magnet) continue;
    if (first ? it.at < edge : it.at > edge) {
      edge = it.at;
      out.clear();
    }
    if (it.at == edge) out.push_back({it.offset, saw ? 16 : 19});
  }
  return out;
}

// Whether a lane (in tenths from the centre line) passes every obstacle of `group`.
bool Clear(int lane, const std::vector<Obstacle>& group) {
  return std::all_of(group.begin(), group.end(), [lane](const Obstacle& o) {
    return std::abs(lane - o.offset) >= o.clearance;
  });
}

// The lanes across the path, within 2.7 of the centre, that pass every obstacle of `group`.
std::vector<int> OpenLanes(const std::vector<Obstacle>& group) {
  std::vector<int> lanes;
  for (int lane = -27; lane <= 27; ++lane) {
    if (Clear(lane, group)) lanes.push_back(lane);
  }
  return lanes;
}

// Whether one lane passes all of `a` and `b` at once.
bool OpenLane(const std::vector<Obstacle>& a, const std::vector<Obstacle>& b) {
  for (int lane = -27; lane <= 27; ++lane) {
    if (Clear(lane, a) && Clear(lane, b)) return true;
  }
  return false;
}

bool HasSaws(const Piece& piece) {
  return std::any_of(piece.items.begin(), piece.items.end(),
                     [](const Item& it) { return it.kind == "saw"; });
}

// The room between a piece and the row after it: the dude is through the piece before the
// fitting gate draws it across.
constexpr int kBeforeRow = 90;
// After a narrow piece the next row stands beyond the autopilot's and a player's look ahead.
constexpr int kBeforeRowNarrow = 160;

// Saws keep this far from a slope's ends.
constexpr int kSlopeMargin = 50;

// Run needed to change lanes between two groups that leave no lane open together.
constexpr int kLaneChange = 110;
// The same when the change crosses over a saw of the first group (its lanes open only on the
// other side of it): the dude must be well past that saw before it crosses.
constexpr int kLaneCrossing = 160;

// Whether the nearest way from a lane open after `first` to one open before `second` passes
// over one of `first`'s obstacles.
bool CrossesOver(const std::vector<Obstacle>& first, const std::vector<Obstacle>& second) {
  const std::vector<int> a = OpenLanes(first), b = OpenLanes(second);
  if (a.empty() || b.empty()) return true;
  int from = a.front(), to = b.front(), best = 1 << 30;
  for (int l : a) {
    for (int m : b) {
      if (std::abs(l - m) < best) {
        best = std::abs(l - m);
        from = l;
        to = m;
      }
    }
  }
  for (const Obstacle& o : first) {
    if (o.offset > std::min(from, to) && o.offset < std::max(from, to)) return true;
  }
  return false;
}

void Add(std::vector<Item>& items, const Piece& piece, int at) {
  for (Item it : piece.items) {
    it.at += at;
    items.push_back(std::move(it));
  }
}

std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) >= 0x20) out += c;
  }
  return out + "\"";
}

// Spans along the path that coins keep clear of: every hazard, row and set piece, and the
// whole flight after a jump pad and the whole of a heavy-gravity stretch.
std::vector<std::pair<int, int>> Occupied(const std::vector<Item>& items) {
  std::vector<std::pair<int, int>> spans;
  int gravityFrom = -1;
  for (const Item& it : items) {
    if (it.kind == "jump_pad") {
      spans.push_back({it.at, it.at + 170});
    } else if (it.kind == "gravity_start") {
      gravityFrom = it.at;
    } else if (it.kind == "gravity_stop" && gravityFrom >= 0) {
      spans.push_back({gravityFrom, it.at});
      gravityFrom = -1;
    } else {
      spans.push_back({it.at, it.at});
    }
  }
  std::sort(spans.begin(), spans.end());
  return spans;
}

// Runs of coins 2 apart in the free stretches between what stands on the path.
void AddCoins(LevelRandom& r, std::vector<Item>& items, bool bonus, int finish) {
  const auto spans = Occupied(items);
  int free = 40;  // the start zone's end, less the clearance below
  std::vector<Item> coins;
  auto fill = [&](int from, int to) {
    if (to - from < 120 || !r.Chance(bonus ? 950 : 650)) return;
    static constexpr std::array<int, 3> kLanes = {0, -15, 15};
    const int lane = kLanes[static_cast<std::size_t>(r.Range(0, 3))];
    int n = 0;
    for (int at = from + 40; at <= to - 40 && n < 6; at += 20, ++n) {
      coins.push_back({"coin", at, lane, ""});
      if (bonus && lane != 0) coins.push_back({"coin", at, -lane, ""});
    }
  };
  for (const auto& [a, b] : spans) {
    fill(std::max(free, LevelGenerator::kStartZone * kUnit), a);
    free = std::max(free, b);
  }
  fill(free, finish - 60);
  items.insert(items.end(), coins.begin(), coins.end());
}

// Scenery in turn on either side, props that move between them, and now and then an arch
// over the path that fades as the dude runs under it.
void AddScenery(LevelRandom& r, std::vector<Item>& items, bool bonus, int finish) {
  static constexpr std::array<const char*, 3> kStill = {"tree", "pillar", "crate"};
  static constexpr std::array<const char*, 3> kMoving = {"windmill", "slider", "spinning_top"};
  std::vector<const char*> palette;
  const int first = r.Range(0, 3);
  const int count = r.Range(2, 4);
  for (int i = 0; i < count; ++i) palette.push_back(kStill[static_cast<std::size_t>((first + i) % 3)]);
  if (bonus) palette = {kMoving[0], kMoving[2], kStill[0]};
  const int every = r.Range(9, 15) * kUnit;
  const int side = r.Range(58, 73);
  int k = 0;
  std::vector<Item> added;
  for (int at = r.Range(4, 9) * kUnit; at < finish - 40; at += every, ++k) {
    added.push_back({palette[static_cast<std::size_t>(k) % palette.size()], at,
                     k % 2 == 0 ? side : -side, ""});
  }
  // Moving props halfway between two still ones, on alternate sides, clear of the ground.
  const int moving = r.Range(2, 5);
  const int slots = std::max(k - 1, 1);
  for (int i = 0; i < moving && k > 0; ++i) {
    const int slot = (i * slots) / moving + r.Range(0, std::max(slots / moving, 1));
    const Item& before = added[static_cast<std::size_t>(std::min(slot, k - 1))];
    const int place = before.at + every / 2;
    if (place >= finish - 60) continue;
    const char* kind = kMoving[static_cast<std::size_t>(r.Range(0, 3))];
    const int reach = std::string(kind) == "spinning_top" ? r.Range(60, 69) : r.Range(68, 76);
    added.push_back({kind, place, i % 2 == 0 ? -reach : reach, ""});
  }
  if (r.Chance(500)) {
    // Over a stretch of the path with nothing else on it.
    const auto spans = Occupied(items);
    for (std::size_t i = 0; i + 1 < spans.size(); ++i) {
      const int a = spans[i].second, b = spans[i + 1].first;
      if (b - a >= 100 && a >= 200 && r.Chance(400)) {
        added.push_back({"fade_arch", (a + b) / 2 / kUnit * kUnit, 0, ""});
        break;
      }
    }
  }
  items.insert(items.end(), added.begin(), added.end());
}

std::string Write(const std::string& name, const Path& path, const std::string& ground,
                  const std::vector<Item>& items) {
  std::string out = "{\n  \"name\": " + Quote(name) + ",\n  \"path\": {\"points\": [";
  for (std::size_t i = 0; i < path.points.size(); ++i) {
    const Point& p = path.points[i];
    out += (i ? ", [" : "[") + FormatTenths(p.x) + ", " + FormatTenths(p.y) + ", " +
           FormatTenths(p.z) + "]";
  }
  out += "]},\n";
  out += "  \"components\": [{\"class\": \"Level_Dude\", \"fields\": {\"path_dude\": {\"ref\": 1}}}],\n";
  out += "  \"strips\": [\n    {\"template\": \"" + TemplateOf(ground) + "\", \"from\": 0, \"to\": " +
         std::to_string((path.length - kUnit) / kUnit) + ", \"width\": 8}\n  ],\n";
  out += "  \"items\": [\n";
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    out += "    {\"template\": \"" + TemplateOf(it.kind) + "\", \"at\": " + FormatTenths(it.at);
    if (it.offset != 0) out += ", \"offset\": " + FormatTenths(it.offset);
    if (it.kind == "jump_pad") out += ", \"scale\": [3, 1, 1]";
    out += it.extra + "}";
    out += i + 1 < items.size() ? ",\n" : "\n";
  }
  out += "  ]\n}\n";
  return out;
}

}  // namespace

std::string LevelGenerator::Generate(const LevelRequest& request) {
  const int d = std::clamp(request.difficulty, 0, kMaxDifficulty);
  const bool bonus = request.bonus;
  LevelRandom r(Salted(request.seed, bonus ? 0x2B : 0x1A));

  // The length within the hand-made range: 150 to 240 units, longer when harder.
  const int target = bonus ? r.Range(1520, 1760) : 1520 + 700 * d / 1000 + r.Range(0, 181);
  const Path path = MakePath(request.seed ^ (bonus ? 0x5bd1e995u : 0u), target);
  const int finish = path.length - kFinishBeforeEnd * kUnit;
  const int contentEnd = finish - 90;

  std::vector<Item> items;
  Plan plan;
  plan.difficulty = d;
  plan.bonus = bonus;
  const std::vector<RowPlan> rows = PlanRows(r, d, bonus);
  // The last stretch, after the last row: two saws on the centre line (a regular level) or
  // magnets that reach it (a bonus level), so a finger held still loses.
  Piece finale;
  if (bonus) {
    const int off = 7 + r.Range(0, 3);
    const bool headFirst = r.Chance(500);
    finale.items.push_back({headFirst ? "magnet_head" : "magnet_hands", 0, off, ""});
    finale.items.push_back({headFirst ? "magnet_hands" : "magnet_head", 70, -off,
                            ", \"rotation\": [0, 180, 0]"});
    finale.length = 70;
  } else {
    finale.items.push_back({"saw", 0, 0, ""});
    const int s = r.Chance(500) ? 1 : -1;
    if (d >= 400) {
      finale.items.push_back({"saw", 85, -17, ""});
      finale.items.push_back({"saw", 85, 17, ""});
      finale.items.push_back({"saw", 170, 0, ""});
      finale.length = 170;
    } else {
      finale.items.push_back({"saw", 80, 25 * s, ""});
      finale.items.push_back({"saw", 160, 0, ""});
      finale.length = 160;
    }
  }

  // Rows spread evenly over the stretch before the finale; a tempting row stands 7 behind
  // its twin.
  constexpr int kFirstRow = 140;
  constexpr int kTwinGap = 70;
  int twins = 0;
  for (const RowPlan& row : rows) twins += row.tempt ? 1 : 0;
  const int stretches = static_cast<int>(rows.size()) - 1 - twins;
  const int lastRowAt = contentEnd - finale.length - 60 - r.Range(0, 40);
  const int gap = std::max(160, (lastRowAt - kFirstRow - twins * kTwinGap) / std::max(stretches, 1));
  const int spacing = 130 - 80 * d / 1000 + r.Range(0, 31);
  // Room between a row and the hazards after it: time to steer from the gate taken.
  const int rowClear = 100;
  const int density = bonus ? 700 : 550 + 450 * d / 1000;  // chance of a piece where one fits

  int at = kFirstRow;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const RowPlan& row = rows[i];
    items.push_back({kRowTemplate[static_cast<std::size_t>(row.kind)], at, 0, ""});
    plan.headSeen = plan.headSeen || row.kind == Row::Head;
    plan.handSeen = plan.handSeen || row.kind == Row::Hand;
    if (i + 1 == rows.size()) break;
    if (rows[i + 1].tempt) {
      at += kTwinGap;
      continue;
    }
    plan.handRowLater = std::any_of(rows.begin() + static_cast<std::ptrdiff_t>(i) + 1, rows.end(),
                                    [](const RowPlan& row) { return row.kind == Row::Hand; });
    // Pieces between this row and the next, each keeping its room after it.
    const int next = at + gap;
    int cursor = at + rowClear;
    std::vector<Obstacle> previous;
    int previousEnd = 0;
    // On the hardest levels the last head and hand rows are followed at once by a magnet close
    // to the centre line: a part it takes is not given back.
    const bool lastOfKind =
        std::none_of(rows.begin() + static_cast<std::ptrdiff_t>(i) + 1, rows.end(),
                     [&](const RowPlan& later) { return later.kind == row.kind; });
    std::optional<Kind> first;
    if (!bonus && d >= 700 && lastOfKind && (row.kind == Row::Head || row.kind == Row::Hand)) {
      first = row.kind == Row::Head ? Kind::HeadMagnet : Kind::HandMagnet;
    }
    for (int tries = 0; tries < 12; ++tries) {
      if (!first && !r.Chance(density)) {
        cursor += spacing / 2;
        continue;
      }
      Plan trial = plan;
      LevelRandom look = r;
      const Kind kind = first ? *first : ChooseKind(look, trial);
      first.reset();
      const Piece piece = MakePiece(kind, look, trial);
      // Two groups that leave no lane open between them stand far enough apart to change
      // lanes between them.
      if (!previous.empty() && !OpenLane(previous, Ends(piece, true))) {
        const bool across = CrossesOver(previous, Ends(piece, true));
        cursor = std::max(cursor, previousEnd + (across ? kLaneCrossing : kLaneChange));
      }
      if (HasSaws(piece)) {
        for (const auto& [from, to] : path.slopes) {
          if (cursor + piece.length >= from - kSlopeMargin && cursor <= to + kSlopeMargin) {
            cursor = std::max(cursor, to + kSlopeMargin);
          }
        }
      }
      const int beforeRow = piece.narrow ? kBeforeRowNarrow : kBeforeRow;
      if (cursor + piece.length + std::max(piece.after, beforeRow) > next) {
        if (cursor + 60 > next) break;
        r.Next();  // another draw next time
        continue;
      }
      r = look;
      plan = trial;
      Add(items, piece, cursor);
      previous = Ends(piece, false);
      previousEnd = cursor + piece.length;
      cursor += piece.length + std::max(piece.after, spacing);
    }
    at = next;
  }
  Add(items, finale, std::max(at + rowClear, contentEnd - finale.length));

  AddCoins(r, items, bonus, finish);
  AddScenery(r, items, bonus, finish);
  items.push_back({"gravity_stop", finish - 40, 0, ""});
  items.push_back({"finish_place", finish, 0, ", \"name\": \"Finish\""});
  std::stable_sort(items.begin(), items.end(),
                   [](const Item& a, const Item& b) { return a.at < b.at; });

  static constexpr std::array<const char*, 4> kGrounds = {"ground", "ground_grass",
                                                          "ground_clay", "ground_dusk"};
  static constexpr std::array<const char*, 2> kBonusGrounds = {"ground_mint", "ground_gold"};
  const std::string ground = bonus ? kBonusGrounds[static_cast<std::size_t>(r.Range(0, 2))]
                                   : kGrounds[static_cast<std::size_t>(r.Range(0, 4))];
  const std::string name =
      request.name.empty()
          ? (bonus ? "Bonus_Gen_" : "Gen_") + std::to_string(request.seed)
          : request.name;
  return Write(name, path, ground, items);
}

}  // namespace df::game
