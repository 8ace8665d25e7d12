#include "game/flow/LevelGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/Assets.h"
#include "engine/scene/JsonFile.h"
#include "engine/services/SplineCurve.h"

namespace df::game {
namespace {

using json = nlohmann::json;
using Placement = PathLayout::Placement;

// Slack for distances written as rounded numbers.
constexpr float kSlack = 0.01f;
// Path samples this far apart look for slopes and for a path that comes back by its finish,
// and no more than kMostSamples of them on one path (farther apart on a very long one), so
// that a file naming a path of any length is checked in a moment.
constexpr float kPathStep = 0.25f;
constexpr float kMostSamples = 20000.0f;

float StepOver(float length) { return std::max(kPathStep, length / kMostSamples); }
constexpr int kMostDepth = 100;

// A stretch across [x0, x1] (to the path's right) and along [z0, z1], in a template's own
// frame or, once placed, in path distances.
struct Span {
  float x0 = 0, x1 = 0;
  float z0 = 0, z1 = 0;
  float y0 = 0, y1 = 0;  // up, in a template's own frame
};

// What the check needs to know of a template, read from its file.
struct TemplateInfo {
  std::string tag = "Untagged";
  std::set<std::string> classes;    // of the root's components
  std::optional<Span> trigger;      // the root's trigger volume
  std::vector<Span> ground;         // pieces tagged "Ground" that carry a solid collider
  std::vector<Span> gates;          // part gates (their trigger volumes)
  bool collider = false;            // any collider, anywhere in the template
};

// Falls back separately for each element that is missing or not a number, so a short array works:
// scale [2] with fallback 1 gives 2, 1, 1.
float Number(const json& j, const char* key, std::size_t i, float fallback) {
  if (!j.is_object() || !j.contains(key)) return fallback;
  const json& v = j[key];
  if (!v.is_array() || v.size() <= i || !v[i].is_number()) return fallback;
  return v[i].get<float>();
}

bool IsGateClass(const std::string& cls) {
  return cls == "Head" || cls == "Hand" || cls == "Leg" || cls == "Body";
}

// Walks a template object, its position and scale composed with its parents' (rotations are
// left out: what the check measures stands upright and square to the path).
void Visit(const json& object, Vec3 origin, Vec3 scale, bool root, int depth, TemplateInfo& info) {
  if (!object.is_object() || depth > kMostDepth || object.contains("template")) return;
  const Vec3 own{Number(object, "position", 0, 0), Number(object, "position", 1, 0),
                 Number(object, "position", 2, 0)};
  const Vec3 ownScale{Number(object, "scale", 0, 1), Number(object, "scale", 1, 1),
                      Number(object, "scale", 2, 1)};
  const Vec3 at = root ? Vec3{0, 0, 0} : origin + scale * own;
  const Vec3 size = root ? Vec3{1, 1, 1} : scale * ownScale;
  const std::string tag =
      object.contains("tag") && object["tag"].is_string() ? object["tag"].get<std::string>()
                                                          : "Untagged";
  if (root) info.tag = tag;

  std::optional<Span> box;
  bool trigger = false;
  bool gate = false;
  if (const auto it = object.find("components"); it != object.end() && it->is_array()) {
    for (const json& c : *it) {
      if (!c.is_object() || !c.contains("class") || !c["class"].is_string()) continue;
      const std::string cls = c["class"].get<std::string>();
      if (root) info.classes.insert(cls);
      gate = gate || IsGateClass(cls);
      const bool isCollider = cls.size() > 8 && cls.compare(cls.size() - 8, 8, "Collider") == 0;
      info.collider = info.collider || isCollider;
      if (cls != "BoxCollider") continue;
      const json fields = c.value("fields", json::object());
      const float cx = Number(fields, "center", 0, 0);
      const float cz = Number(fields, "center", 2, 0);
      const float sx = Number(fields, "size", 0, 1);
      const float sz = Number(fields, "size", 2, 1);
      const float x0 = at.x + size.x * (cx - 0.5f * sx);
      const float x1 = at.x + size.x * (cx + 0.5f * sx);
      const float z0 = at.z + size.z * (cz - 0.5f * sz);
      const float z1 = at.z + size.z * (cz + 0.5f * sz);
      const float cy = Number(fields, "center", 1, 0);
      const float sy = Number(fields, "size", 1, 1);
      const float y0 = at.y + size.y * (cy - 0.5f * sy);
      const float y1 = at.y + size.y * (cy + 0.5f * sy);
      box = Span{std::min(x0, x1), std::max(x0, x1), std::min(z0, z1), std::max(z0, z1),
                 std::min(y0, y1), std::max(y0, y1)};
      trigger = fields.value("isTrigger", false);
    }
  }
  if (box) {
    if (root && trigger) info.trigger = box;
    if (tag == "Ground" && !trigger) info.ground.push_back(*box);
    if (gate && trigger) info.gates.push_back(*box);
  }
  if (const auto it = object.find("children"); it != object.end() && it->is_array()) {
    for (const json& child : *it) Visit(child, at, size, false, depth + 1, info);
  }
}

TemplateInfo Read(const std::string& assetPath) {
  TemplateInfo info;
  // A file the check cannot read is left for the template parser, which names its fault.
  json doc;
  try {
    doc = ParseJsonFile(Assets::ReadText(assetPath), assetPath);
  } catch (const std::exception&) {
    return info;
  }
  if (!doc.is_object() || !doc.contains("object")) return info;
  Visit(doc["object"], {0, 0, 0}, {1, 1, 1}, true, 0, info);
  return info;
}

std::shared_ptr<const TemplateInfo> Info(const std::string& assetPath) {
  static std::mutex mutex;
  // Entries are never removed. Callers keep plain references into a summary after the returned
  // shared_ptr is gone, so evicting or replacing an entry would leave those references dangling.
  static std::map<std::string, std::shared_ptr<const TemplateInfo>> cache;
  const std::string key = Assets::Path(assetPath).string();
  {
    std::lock_guard lock(mutex);
    if (const auto it = cache.find(key); it != cache.end()) return it->second;
  }
  // The file is read with the lock released, so two threads may both read the same one; emplace
  // keeps the first result and hands it to both.
  auto info = std::make_shared<const TemplateInfo>(Read(assetPath));
  std::lock_guard lock(mutex);
  return cache.emplace(key, std::move(info)).first->second;
}

// Three significant digits, so 12.345 shows as 12.3 and 1234 as 1.23e+03.
std::string Show(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3g", v);
  return buf;
}

// A single gate is enough, whatever the tag. The classes looked up are the root's alone, so a
// Magnet on a child does not count.
bool IsHazard(const TemplateInfo& t) {
  static const std::set<std::string> kTags = {"Saw", "Jump", "Sens", "Hang_Start"};
  static const std::set<std::string> kClasses = {"Magnet", "Climb", "Stop_Climb"};
  if (kTags.count(t.tag) || !t.gates.empty()) return true;
  return std::any_of(t.classes.begin(), t.classes.end(),
                     [](const std::string& c) { return kClasses.count(c) > 0; });
}

// A placed item's stretch of the template's span, in path distances and offsets.
Span Placed(const Span& s, const Placement& item) {
  // An item at 40 with z scale 2 turns a template span of -1 to 3 into 38 to 46; a negative scale
  // is put back in order as in Visit.
  const float x0 = item.offset + item.scale.x * s.x0;
  const float x1 = item.offset + item.scale.x * s.x1;
  const float z0 = item.at + item.scale.z * s.z0;
  const float z1 = item.at + item.scale.z * s.z1;
  return {std::min(x0, x1), std::max(x0, x1), std::min(z0, z1), std::max(z0, z1)};
}

// One piece of ground the dude can stand on, and the entry that laid it.
struct Ground {
  Span span;
  // Points into the layout under check, so the layout's lists must not change while a Checker is
  // in use.
  const Placement* entry;
};

class Checker {
 public:
  explicit Checker(const PathLayout::Layout& layout) : layout_(layout) {
    for (const Placement& s : layout.strips) {
      // A strip counts only if its template's root is tagged "Ground", while an item adds its
      // ground pieces whatever its own tag. Strips are centred on their offset: offset 1 and width
      // 4 cover -1 to 3.
      if (Info(s.templatePath)->tag != "Ground") continue;
      ground_.push_back({{s.offset - 0.5f * s.width, s.offset + 0.5f * s.width, s.from, s.to}, &s});
    }
    for (const Placement& item : layout.items) {
      for (const Span& piece : Info(item.templatePath)->ground) {
        ground_.push_back({Placed(piece, item), &item});
      }
    }
  }

  void Run() {
    CheckLevelDude();
    CheckSizes();
    const Placement& finish = CheckFinish();
    CheckHazardsStandOnGround();
    CheckStartZone();
    CheckAfterFinish(finish);
    CheckFinishOffTheWay(finish);
    CheckSlopes(finish);
    CheckGaps(finish);
    CheckGateGaps();
  }

 private:
  void CheckLevelDude() const {
    const json& doc = layout_.document;
    if (doc.contains("components") && doc["components"].is_array()) {
      for (const json& c : doc["components"]) {
        if (c.is_object() && c.value("class", json()).is_string() &&
            c["class"].get<std::string>() == "Level_Dude") {
          return;
        }
      }
    }
    layout_.Fail("components", "",
                 "no Level_Dude: without it the run never gets the level's path (add "
                 "{\"class\": \"Level_Dude\", \"fields\": {\"path_dude\": {\"ref\": 1}}})");
  }

  // Colliders made of no size, or turned inside out, by an item's scale, which the physics
  // cannot work with (a template's own sizes are checked when it is parsed); strips too wide.
  void CheckSizes() const {
    for (const Placement& item : layout_.items) {
      const TemplateInfo& t = *Info(item.templatePath);
      if (t.collider && (item.scale.x <= 0.0f || item.scale.y <= 0.0f || item.scale.z <= 0.0f)) {
        layout_.Fail(item.entry, "scale",
                     "a side of 0 or less gives the template's colliders no size or a negative "
                     "one, which the physics cannot use");
      }
    }
    const float widest = LevelGeometry::WidestStrip(layout_.curve.length());
    for (const Placement& s : layout_.strips) {
      if (s.width <= widest + kSlack) continue;
      layout_.Fail(s.entry, "width",
                   "a strip " + Show(s.width) + " wide is more than the dude could cross in the "
                   "level's time (" + Show(widest) + " at most on a path this long)");
    }
  }

  const Placement& CheckFinish() const {
    const Placement* finish = nullptr;
    for (const Placement& item : layout_.items) {
      if (!Info(item.templatePath)->classes.count("WInner")) continue;
      if (finish) {
        layout_.Fail(item.entry, "template",
                     "a second finish place (the first is " + finish->entry +
                         "): the level has one finish");
      }
      finish = &item;
    }
    if (!finish) {
      layout_.Fail("items", "",
                   "no finish place: the level could never end (add an item with the template "
                   "templates/level/finish_place.json)");
    }
    const float length = layout_.curve.length();
    if (!layout_.curve.closed() && length - finish->at < LevelGeometry::kFinishClearance - kSlack) {
      layout_.Fail(finish->entry, "at",
                   "the finish at " + Show(finish->at) + " is too near the end of the path (" +
                       Show(length) + "): the dude stops before it; put it at most at " +
                       Show(length - LevelGeometry::kFinishClearance));
    }
    if (Reach(*finish).z0 < LevelGeometry::kStartZone) {
      layout_.Fail(finish->entry, "at",
                   "the finish at " + Show(finish->at) + " stands in the start zone (the first " +
                       Show(LevelGeometry::kStartZone) +
                       " units): the level would end before it is played");
    }
    return *finish;
  }

  // The stretch along the path an item's volumes (its trigger, its gates) cover.
  [[nodiscard]] static Span Reach(const Placement& item) {
    const TemplateInfo& t = *Info(item.templatePath);
    Span reach{item.offset, item.offset, item.at, item.at};
    auto widen = [&](const Span& s) {
      const Span p = Placed(s, item);
      reach = {std::min(reach.x0, p.x0), std::max(reach.x1, p.x1), std::min(reach.z0, p.z0),
               std::max(reach.z1, p.z1)};
    };
    if (t.trigger) widen(*t.trigger);
    for (const Span& g : t.gates) widen(g);
    return reach;
  }

  // Hazards in the first stretch of the path meet the dude before a player can steer.
  void CheckStartZone() const {
    for (const Placement& item : layout_.items) {
      const TemplateInfo& t = *Info(item.templatePath);
      if (!IsHazard(t) || !t.gates.empty()) continue;
      if (Reach(item).z0 >= LevelGeometry::kStartZone) continue;
      layout_.Fail(item.entry, "at",
                   "stands in the start zone (the first " + Show(LevelGeometry::kStartZone) +
                       " units of the path): it meets the dude before a player can steer");
    }
  }

  // Nothing after the finish is ever met: the run ends there.
  void CheckAfterFinish(const Placement& finish) const {
    for (const Placement& item : layout_.items) {
      if (&item == &finish || !IsHazard(*Info(item.templatePath)) || item.at <= finish.at) continue;
      layout_.Fail(item.entry, "at",
                   "stands at " + Show(item.at) + ", after the finish at " + Show(finish.at) +
                       ": the dude never gets there");
    }
  }

  // A path that comes back by its finish before its end would let the dude cross the finish
  // early. Every place the dude may be, up to just before the finish, is tested against the
  // finish's volume (widened by the dude's half width) in the level's own frame.
  void CheckFinishOffTheWay(const Placement& finish) const {
    const TemplateInfo& t = *Info(finish.templatePath);
    if (!t.trigger) return;
    const Span box = *t.trigger;
    const Span reach = Reach(finish);
    const float until = reach.z0 - LevelGeometry::kDudeWidth;
    const Quat undo = glm::inverse(finish.turn);
    const float r = 0.5f * LevelGeometry::kDudeWidth;
    const Vec3 scale = finish.scale;
    const float step = StepOver(until);
    for (float d = 0.0f; d < until; d += step) {
      const SplineCurve::Sample s = layout_.curve.SampleAt(d);
      const Vec3 across = glm::cross(Vec3{0, 1, 0}, s.tangent);
      if (glm::length(across) < 1e-4f) continue;  // straight up or down: no across
      const Vec3 right = glm::normalize(across);
      for (float x = -LevelGeometry::kSteerReach; x <= LevelGeometry::kSteerReach; x += 0.5f) {
        for (float y : {0.2f, 0.8f, 1.4f}) {
          const Vec3 local = (undo * (s.point + right * x + Vec3{0, y, 0} - finish.position)) / scale;
          const bool inside = local.x >= box.x0 - r && local.x <= box.x1 + r &&
                              local.y >= box.y0 && local.y <= box.y1 &&
                              local.z >= box.z0 - r && local.z <= box.z1 + r;
          if (!inside) continue;
          layout_.Fail(finish.entry, "at",
                       "the path passes through the finish at " + Show(d) + ", before it reaches " +
                           "it at " + Show(finish.at) + ": the dude would finish early");
        }
      }
    }
  }

  // A climb steeper than the dude can run up holds it at the foot of the slope.
  void CheckSlopes(const Placement& finish) const {
    const LevelGeometry::Slope steepest = LevelGeometry::SteepestClimb(layout_.curve, finish.at);
    if (steepest.degrees <= LevelGeometry::kSteepestClimb) return;
    layout_.Fail("path", "points",
                 "climbs at " + Show(steepest.degrees) + " degrees at " + Show(steepest.at) +
                     ": the dude climbs no more than " + Show(LevelGeometry::kSteepestClimb));
  }

  // Whether ground lies at `distance` reaching across [x0, x1] (widened by the dude's half width,
  // since the dude's body reaches that far past its centre).
  [[nodiscard]] bool GroundAt(float distance, float x0, float x1) const {
    // Half the dude's width is 0.35, so something starting at x 2.3 still meets ground that ends
    // at x 2, as 2.3 - 0.35 = 1.95. The slack applies along the path only.
    const float r = 0.5f * LevelGeometry::kDudeWidth;
    return std::any_of(ground_.begin(), ground_.end(), [&](const Ground& g) {
      return g.span.z0 - kSlack <= distance && distance <= g.span.z1 + kSlack &&
             x0 - r <= g.span.x1 && g.span.x0 <= x1 + r;
    });
  }

  void CheckHazardsStandOnGround() const {
    for (const Placement& item : layout_.items) {
      const TemplateInfo& t = *Info(item.templatePath);
      if (!IsHazard(t)) continue;
      // The reach starts as the item's own offset and only widens, so a hazard with neither root
      // trigger nor gates is tested as a line there. Ground is looked for at the item's distance
      // alone, not along the depth of its volume.
      float x0 = item.offset, x1 = item.offset;
      auto widen = [&](const Span& s) {
        const Span p = Placed(s, item);
        x0 = std::min(x0, p.x0);
        x1 = std::max(x1, p.x1);
      };
      if (t.trigger) widen(*t.trigger);
      for (const Span& g : t.gates) widen(g);
      if (GroundAt(item.at, x0, x1)) continue;
      layout_.Fail(item.entry, "offset",
                   "stands off the ground: across the path it reaches from " + Show(x0) + " to " +
                       Show(x1) + ", and no ground strip at " + Show(item.at) +
                       " reaches there, so the dude never meets it");
    }
  }

  // The gravity a jump from `at` flies in: the last gravity volume before it decides.
  [[nodiscard]] float CarryFrom(float at) const {
    // Starting below zero lets a volume at distance 0 count, and of two at the same distance the
    // later in the list wins. With a start at 10 and a stop at 30, a jump from 20 carries 1.8
    // units and one from 35 about 14.7.
    float best = -1.0f;
    bool strong = false;
    for (const Placement& item : layout_.items) {
      const std::string& tag = Info(item.templatePath)->tag;
      if ((tag == "Gravity_Start" || tag == "Gravity_Stop") && item.at <= at && item.at >= best) {
        best = item.at;
        strong = tag == "Gravity_Start";
      }
    }
    return strong ? LevelGeometry::kStrongJumpCarry : LevelGeometry::kJumpCarry;
  }

  [[nodiscard]] bool CarriedOver(float g0, float g1) const {
    for (const Placement& item : layout_.items) {
      if (Info(item.templatePath)->tag != "Jump" || item.at > g0 + kSlack) continue;
      // Each pad is judged alone, without chaining jumps. For a gap from 20 to 30, a pad at 18
      // reaches about 32.7 in normal gravity, past the 30.5 needed, but only 19.8 in strong
      // gravity.
      if (item.at + CarryFrom(item.at) >= g1 + LevelGeometry::kLandingRoom) return true;
    }
    return false;
  }

  void CheckGaps(const Placement& finish) const {
    // The stretches of ground under the path's centre line, joined where they meet.
    std::vector<const Ground*> under;
    for (const Ground& g : ground_) {
      // Only ground that covers offset 0 is kept, so a strip lying wholly to one side does not
      // bridge a gap.
      if (g.span.x0 <= kSlack && -kSlack <= g.span.x1) under.push_back(&g);
    }
    std::sort(under.begin(), under.end(),
              [](const Ground* a, const Ground* b) { return a->span.z0 < b->span.z0; });
    // Ground may begin up to kStepOver after the start. The empty test must come first, since
    // front() needs an element here and below.
    if (under.empty() || under.front()->span.z0 > LevelGeometry::kStepOver) {
      const std::string entry = layout_.strips.empty() ? "strips" : layout_.strips.front().entry;
      layout_.Fail(entry, "from", "no ground under the start of the path: the dude falls at once");
    }
    // Holds the furthest end so far, not the end of the previous piece: after 0 to 50, a piece
    // from 10 to 20 does not pull it back. The variable last names the piece that set it, so an
    // error points at the right entry.
    float reached = under.front()->span.z1;
    const Ground* last = under.front();
    // Runs one turn past the last piece, with the next start set to the largest float, so ground
    // that simply ends before the finish shows up as a gap too.
    for (std::size_t i = 1; i <= under.size() && reached < finish.at; ++i) {
      const float next = i < under.size() ? under[i]->span.z0 : std::numeric_limits<float>::max();
      if (next - reached > LevelGeometry::kStepOver) {
        // A gap that contains the finish fails even with a jump pad before it: with ground up to
        // 50 and again from 70, a finish at 60 has nothing under it.
        if (next > finish.at) {
          layout_.Fail(last->entry->entry, "to",
                       "the ground ends at " + Show(reached) + " before the finish at " +
                           Show(finish.at) + ": there is nowhere to land");
        }
        if (!CarriedOver(reached, next)) {
          layout_.Fail(last->entry->entry, "to",
                       "the ground breaks off at " + Show(reached) + " and starts again at " +
                           Show(next) + ", and no jump pad before the gap carries the dude over "
                           "it (a jump carries about " + Show(LevelGeometry::kJumpCarry) +
                           " units, " + Show(LevelGeometry::kStrongJumpCarry) +
                           " in strong gravity)");
        }
      }
      if (i < under.size() && under[i]->span.z1 > reached) {
        reached = under[i]->span.z1;
        last = under[i];
      }
    }
  }

  void CheckGateGaps() const {
    for (const Placement& item : layout_.items) {
      const TemplateInfo& t = *Info(item.templatePath);
      if (t.gates.size() < 2) continue;
      // Gates of one slot share their lane; each lane counts once.
      std::vector<Span> lanes;
      for (const Span& g : t.gates) {
        const Span p = Placed(g, item);
        // Two gates share a lane only if both edges agree within the slack; partly overlapping
        // gates stay separate lanes.
        const bool known = std::any_of(lanes.begin(), lanes.end(), [&](const Span& l) {
          return std::abs(l.x0 - p.x0) < kSlack && std::abs(l.x1 - p.x1) < kSlack;
        });
        if (!known) lanes.push_back(p);
      }
      std::sort(lanes.begin(), lanes.end(), [](const Span& a, const Span& b) { return a.x0 < b.x0; });
      for (std::size_t i = 1; i < lanes.size(); ++i) {
        // Lanes of -2 to -0.3 and 0.3 to 2 leave 0.6, under the dude's 0.7, and are reported.
        // Overlapping lanes give a negative gap and are reported as well.
        const float gap = lanes[i].x0 - lanes[i - 1].x1;
        if (gap >= LevelGeometry::kDudeWidth - kSlack) continue;
        layout_.Warn(item.entry, "scale",
                     "two of its gates stand " + Show(gap) + " apart, less than the dude is wide (" +
                         Show(LevelGeometry::kDudeWidth) + "): it cannot pass between them");
        // One warning per item is enough, however many of its gaps are narrow.
        break;
      }
    }
  }

  const PathLayout::Layout& layout_;
  std::vector<Ground> ground_;
};

}  // namespace

void LevelGeometry::Check(const PathLayout::Layout& layout) { Checker(layout).Run(); }

LevelGeometry::Slope LevelGeometry::SteepestClimb(const SplineCurve& curve, float until) {
  Slope steepest;
  const float end = std::min(until, curve.length());
  // Over a ground piece's length rather than at a point: the dude meets the slope of the
  // ground under its feet, which follows the path in chords.
  const float step = StepOver(end);
  for (float d = 0.0f; d + kSlopeWindow <= end; d += step) {
    const Vec3 a = curve.PointAt(d), b = curve.PointAt(d + kSlopeWindow);
    const float along = std::hypot(b.x - a.x, b.z - a.z);
    const float degrees = glm::degrees(std::atan2(b.y - a.y, along));
    if (degrees > steepest.degrees) steepest = {d, degrees};
  }
  return steepest;
}

float LevelGeometry::WidestStrip(float pathLength) { return std::max(pathLength, kWidestShortStrip); }

void LevelGeometry::Register() { PathLayout::SetCheck("level", &LevelGeometry::Check); }

}  // namespace df::game
