#include "app/Autopilot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "app/AutopilotButtons.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/services/SplinePath.h"
#include "engine/ui/DynamicJoystick.h"
#include "game/flow/RunQuery.h"

namespace df::app {
namespace {

using game::RunQuery;

// Spacing of the path samples used to find where a hazard stands along the path.
constexpr float kMapStep = 0.5f;
// What lies farther than this from every point of the path (world units) is not on the level
// the dude runs: another level laid out elsewhere in the scene (a benchmark's copies, there
// for their cost) is left out of the map.
constexpr float kMapReach = 25.0f;
// Candidate lanes are this far apart.
constexpr float kLaneStep = 0.25f;
// A press to start the run that nothing took is lifted after this long and tried again.
constexpr double kPressRetry = 1.0;
// Where on the screen the run is started, as fractions of its size.
constexpr float kPressX = 0.5f;
constexpr float kPressY = 0.3f;
// The canvas's reference width, in which the joystick's handle range is given.
constexpr float kReferenceWidth = 1080.0f;
// The share of the joystick's range the bot pushes at full deflection (short of the rim, so
// the stick's base stays where it was pressed).
constexpr float kStickReach = 0.9f;

// What the autopilot looks out for along the path, by tag: what to pass beside and what to run
// through. Jump pads reach across the whole path; only their middle is aimed at.
struct Watched {
  const char* tag;
  bool wanted;
  float pull;
};
constexpr Watched kWatched[] = {{"Saw", false, 0.0f}, {"Jump", true, 0.5f}};
// Gates that fit the order draw the dude harder than a jump pad: a row spans the whole path,
// so the dude passes some gate of it anyway, and the fitting one is the point of the run.
constexpr float kFittingGatePull = 2.0f;
// The share of its weight a mark keeps while a fitting gate stands before it.
constexpr float kBehindGateWeight = 0.05f;
// The dude is clear of a gate this far past its centre line (the gate's half depth, the dude's
// radius and a margin): turning aside sooner could brush the next gate of the row, and a
// quick finger (a high frame rate drags further per second) reaches it.
constexpr float kThroughGate = 1.0f;

// Whether `x` lies between `a` and `b`.
bool Between(float x, float a, float b) { return std::min(a, b) < x && x < std::max(a, b); }

float Width() { return static_cast<float>(std::max(1, Input::screenWidth())); }
float Height() { return static_cast<float>(std::max(1, Input::screenHeight())); }

// A place to press that reaches no button: the usual one, else the first free one found
// higher up the screen's middle.
Vec2 FreeSpot(World& world) {
  for (float y = kPressY; y < 0.95f; y += 0.1f) {
    const Vec2 spot{Width() * kPressX, Height() * y};
    if (!ButtonUnder(world, spot)) return spot;
  }
  return Vec2{Width() * kPressX, Height() * kPressY};
}

// The next number of a splitmix64 sequence, as a fraction in [0, 1).
float NextFraction(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

}  // namespace

Autopilot::Autopilot(float steerError, std::uint64_t errorSeed)
    : steerError_(std::isfinite(steerError) ? std::clamp(steerError, 0.0f, kMostSteerError) : 0.0f),
      errorState_(errorSeed) {}

float Autopilot::ErrorAt(double time) {
  if (steerError_ <= 0.0f) return 0.0f;
  if (time >= errorUntil_) {
    error_ = steerError_ * (2.0f * NextFraction(errorState_) - 1.0f);
    errorUntil_ = time + kErrorHold;
  }
  return error_;
}

void Autopilot::Poll(double time, std::vector<PointerEvent>& out) {
  World* world = World::Current();
  if (!world) return;
  if (tap_) {  // finish a tap before anything else: press, one frame held, release
    if (++tapFrames_ >= 2) {
      out.push_back({PointerEvent::Kind::Up, *tap_});
      tap_.reset();
      held_ = false;
    }
    return;
  }
  const RunQuery run;
  const bool play = run.InPlay();
  const bool released = run.InStart() && run.MoveAllowed();
  // Buttons are for between runs; once the run is released the finger belongs to the dude.
  if (!play && !released) {
    // Looking over the UI walks every object; a person glances at it now and then, not every
    // frame, and in between keeps doing what the last look decided.
    if (time >= nextButtonScan_) {
      nextButtonScan_ = time + kButtonScan;
      buttonBusy_ = TapButton(*world, time, out);
    }
    if (buttonBusy_) return;
  }
  if (!run.live()) {
    Release(out);
    return;
  }
  if (run.InStart()) {
    if (!run.MoveAllowed()) {
      Release(out);
      return;
    }
    if (held_ && time - pressedAt_ > kPressRetry) {
      Release(out);  // the press was not taken; the next frame presses again
      return;
    }
    if (!held_) {
      pointer_ = FreeSpot(*world);
      pressPoint_ = pointer_;
      out.push_back({PointerEvent::Kind::Down, pointer_});
      held_ = true;
      pressedAt_ = time;
    }
    return;
  }
  if (!play) {
    Release(out);
    return;
  }
  Steer(*world, time, out);
}

void Autopilot::Release(std::vector<PointerEvent>& out) {
  if (!held_) return;
  out.push_back({PointerEvent::Kind::Up, pointer_});
  held_ = false;
}

bool Autopilot::TapButton(World& world, double time, std::vector<PointerEvent>& out) {
  const std::optional<ShownButton> button = FindShownButton(world);
  if (!button) {
    lookedAt_ = {};
    return false;
  }
  // A button just tapped is waited on while whatever it does happens.
  if (button->id == tapped_ && time - tappedAt_ < kRetap) return false;
  if (button->id != lookedAt_) {
    lookedAt_ = button->id;
    lookSince_ = time;
  }
  Release(out);
  if (time - lookSince_ < kButtonLook) return true;
  tapped_ = button->id;
  tappedAt_ = time;
  pointer_ = button->centre;
  out.push_back({PointerEvent::Kind::Down, pointer_});
  held_ = true;
  tap_ = pointer_;
  tapFrames_ = 0;
  lookedAt_ = {};
  return true;
}

void Autopilot::Steer(World& world, double time, std::vector<PointerEvent>& out) {
  const RunQuery run;
  const SplinePath* path = run.Path();
  const float distance = run.Distance();
  if (path && distance >= path->length() - kStopBeforeEnd) {
    Release(out);  // the dude stands at the finish place
    return;
  }
  if (!held_) {
    pointer_ = FreeSpot(world);
    pressPoint_ = pointer_;
    out.push_back({PointerEvent::Kind::Down, pointer_});
    held_ = true;
    return;
  }
  const std::optional<RunQuery::Steering> steering = run.steering();
  if (!path || !steering || !steering->indicator) return;  // nothing to steer yet: keep running
  if (path->objectId() != mappedPath_) MapLevel(world, *path);
  // The hand decides at its own pace, kSteerStep of game time apart, however often frames
  // come: the same run gives the same finger at every frame rate above it.
  // Below that rate it decides once a frame, dragging no farther than in one of its steps.
  if (time + 1e-9 < nextSteer_) return;
  nextSteer_ = (std::floor(time / kSteerStep + 1e-6) + 1.0) * kSteerStep;

  const float current = steering->at;
  WeighMagnets(distance);
  // With a steering error the dude stands beside where the bot believes it to be; choosing
  // from the believed place keeps the errors from adding up from one draw to the next.
  const float error = ErrorAt(time);
  const float lane = ChooseLane(distance, current - error) + error;
  if (steering->stick) {
    SteerStick(world, steering->pad, lane, out);
    return;
  }
  const float unitsPerPixel = steering->unitsPerScreen / Width();
  if (unitsPerPixel <= 0.0f) return;
  const float needPx = (lane - *steering->indicator) / unitsPerPixel;
  const float most = kMaxDragSpeed * static_cast<float>(kSteerStep);
  const float step = std::clamp(needPx, -most, most);
  const float x = std::clamp(pointer_.x + step, 1.0f, Width() - 1.0f);
  if (std::abs(x - pointer_.x) < 0.5f) return;
  pointer_.x = x;
  out.push_back({PointerEvent::Kind::Move, pointer_});
}

void Autopilot::SteerStick(World& world, const Transform* pad, float lane,
                           std::vector<PointerEvent>& out) {
  const DynamicJoystick* joystick = world.FindObjectOfType<DynamicJoystick>();
  if (!pad || !joystick) return;
  // The pad moves by the deflection each step (at most its speed), so a deflection of the
  // distance still to go brings it there without overshooting.
  const float deflection = std::clamp(lane - pad->position().x, -1.0f, 1.0f);
  const float rangePx = joystick->handleRange * Width() / kReferenceWidth * kStickReach;
  const float x = std::clamp(pressPoint_.x + deflection * rangePx, 1.0f, Width() - 1.0f);
  if (std::abs(x - pointer_.x) < 0.5f) return;
  pointer_.x = x;
  out.push_back({PointerEvent::Kind::Move, pointer_});
}

float Autopilot::ChooseLane(float distance, float current) const {
  // What stands behind the next fitting gate counts for little until the dude is through it:
  // there is time to move aside after the gate, as a person aims at the gate first.
  // The marks are in distance order: those behind the dude are passed over once, here.
  const auto from = [&](float least) {
    return std::partition_point(marks_.begin(), marks_.end(),
                                [least](const Mark& m) { return m.distance < least; });
  };
  float nextGate = INFINITY;
  for (auto it = from(distance - kThroughGate); it != marks_.end(); ++it) {
    if (it->gate) {
      nextGate = it->distance;
      break;
    }
  }
  // What each mark in reach weighs does not depend on the lane: worked out once, not per lane
  // (the same sums, so the same choice).
  std::vector<Weighed>& weighed = weighed_;
  weighed.clear();
  for (auto it = from(distance - 1.0f); it != marks_.end(); ++it) {
    const Mark& m = *it;
    if (m.distance > distance + kLookAhead) break;
    const float ahead = std::max(0.0f, m.distance - distance);
    const float beyondGate = m.distance > nextGate + 0.5f ? kBehindGateWeight : 1.0f;
    const float weight = beyondGate * (1.0f + 3.0f * (kLookAhead - ahead) / kLookAhead);
    // A saw (or a magnet that counts) close by is met on the way to a lane on its far side,
    // however fast the finger.
    const bool crossed = !m.wanted && m.avoid && m.distance - distance < kCrossAhead &&
                         distance - m.distance < kCrossBehind;
    const float clearance = m.magnet.index != 0 ? kMagnetClearance : kSawClearance;
    weighed.push_back({m.offset, weight * m.pull, weight * 10.0f, clearance, m.wanted, m.avoid, crossed});
  }
  float best = current;
  float bestCost = INFINITY;
  for (float lane = -kLaneHalfWidth; lane <= kLaneHalfWidth + 1e-4f; lane += kLaneStep) {
    // Stay put and near the middle unless something ahead says otherwise.
    float cost = 0.05f * std::abs(lane - current) + 0.02f * std::abs(lane);
    for (const Weighed& w : weighed) {
      const bool inTheWay = w.crossed && Between(w.offset, current, lane);
      const float gap = inTheWay ? 0.0f : std::abs(lane - w.offset);
      if (w.wanted) {
        cost += w.pulled * gap;
      } else if (w.avoid && gap < w.clearance) {
        cost += w.pushed * (w.clearance - gap + 1.0f);
      }
    }
    if (cost < bestCost - 1e-6f) {
      bestCost = cost;
      best = lane;
    }
  }
  return best;
}

void Autopilot::MapLevel(World& world, const SplinePath& path) {
  mappedPath_ = path.objectId();
  marks_.clear();
  lastHang_ = -INFINITY;
  const float length = path.length();
  if (length <= 0.0f) return;
  std::vector<Vec3> samples;
  for (float d = 0.0f; d <= length; d += kMapStep) samples.push_back(path.PointAt(d));
  // The samples by cells twice the map's reach wide: a sample within reach of a point lies in
  // the point's cell or one next to it, so an object is measured against those alone, and a
  // long level's map costs its objects and samples rather than their product. The nearest
  // found is the one a walk of every sample finds: the first of the nearest.
  constexpr float kCell = 2.0f * kMapReach;
  constexpr float kGridReach = 1e12f;  // beyond this a point is measured against every sample
  const auto cellKey = [](Vec3 p, int dx, int dy, int dz) {
    const auto at = [](float v, int d) {
      return static_cast<std::uint64_t>(static_cast<std::int64_t>(std::floor(v / kCell)) + d) & 0x1fffff;
    };
    return at(p.x, dx) | at(p.y, dy) << 21 | at(p.z, dz) << 42;
  };
  const auto inGrid = [](Vec3 p) {
    return std::abs(p.x) < kGridReach && std::abs(p.y) < kGridReach && std::abs(p.z) < kGridReach;
  };
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> cells;
  bool allInGrid = true;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (!inGrid(samples[i])) {
      allInGrid = false;
      break;
    }
    cells[cellKey(samples[i], 0, 0, 0)].push_back(i);
  }
  for (const auto& go : world.objects()) {
    const auto watched = std::find_if(std::begin(kWatched), std::end(kWatched),
                                      [&](const Watched& w) { return go->CompareTag(w.tag); });
    const bool fittingGate = RunQuery::IsFittingGate(*go);
    const bool magnet = RunQuery::Magnet(*go).has_value();
    const bool hang = go->CompareTag("Hang_Start");
    if ((watched == std::end(kWatched) && !fittingGate && !magnet && !hang) ||
        !go->activeInHierarchy()) {
      continue;
    }
    const Vec3 p = go->transform().position();
    std::size_t nearest = 0;
    float nearestSq = INFINITY;
    const auto measure = [&](std::size_t i) {
      const Vec3 v = p - samples[i];
      const float sq = glm::dot(v, v);
      if (sq < nearestSq || (sq == nearestSq && i < nearest)) {
        nearestSq = sq;
        nearest = i;
      }
    };
    if (allInGrid && inGrid(p)) {
      for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dz = -1; dz <= 1; ++dz) {
            const auto cell = cells.find(cellKey(p, dx, dy, dz));
            if (cell == cells.end()) continue;
            for (const std::size_t i : cell->second) measure(i);
          }
        }
      }
    } else {
      for (std::size_t i = 0; i < samples.size(); ++i) measure(i);
    }
    if (nearestSq > kMapReach * kMapReach) continue;
    const float d = static_cast<float>(nearest) * kMapStep;
    const Vec3 right = path.RotationAt(d) * math::kRight;
    const float offset = glm::dot(p - samples[nearest], right);
    if (fittingGate) {
      marks_.push_back({d, offset, true, kFittingGatePull, true});
    } else if (magnet) {
      marks_.push_back({d, offset, false, 0.0f, false, go->objectId()});
    } else if (hang) {
      marks_.push_back({d, offset, false, 0.0f, false, {}, false, true});
    } else {
      marks_.push_back({d, offset, watched->wanted, watched->pull, false});
    }
  }
  std::sort(marks_.begin(), marks_.end(),
            [](const Mark& a, const Mark& b) { return a.distance < b.distance; });
  lastHang_ = -INFINITY;
  for (const Mark& h : marks_) {
    if (h.hang) lastHang_ = std::max(lastHang_, h.distance);
  }
}

void Autopilot::WeighMagnets(float distance) {
  const std::optional<RunQuery::Dude> dude = RunQuery().dude();
  const std::string wantedLetter = RunQuery::WantedLetter();
  const float lastHang = lastHang_;
  // Only the marks ChooseLane weighs from here: those farther ahead are weighed when they come
  // into its reach, so a long level's map costs what its stretch around the dude holds.
  const auto behind = std::partition_point(
      marks_.begin(), marks_.end(), [least = distance - 1.0f](const Mark& m) { return m.distance < least; });
  for (auto it = behind; it != marks_.end(); ++it) {
    Mark& m = *it;
    if (m.distance > distance + kLookAhead) break;
    if (m.magnet.index == 0) continue;
    const auto* go = dynamic_cast<const GameObject*>(Object::FromId(m.magnet));
    const std::optional<RunQuery::MagnetTakes> magnet =
        go ? RunQuery::Magnet(*go) : std::optional<RunQuery::MagnetTakes>();
    if (!magnet || !dude) {
      m.avoid = true;
      continue;
    }
    const bool hangAhead = lastHang > m.distance;
    const bool headCounts = dude->head && !wantedLetter.empty() && dude->headLetter == wantedLetter;
    const bool handsCount =
        dude->hands && ((!wantedLetter.empty() && dude->handLetter == wantedLetter) || hangAhead);
    m.avoid = (magnet->head && headCounts) || (magnet->hands && handsCount);
  }
}

}  // namespace df::app
