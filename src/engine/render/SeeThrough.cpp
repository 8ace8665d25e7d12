#include "engine/render/SeeThrough.h"

#include <algorithm>
#include <array>
#include <limits>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SightLine.h"
#include "engine/render/SightTarget.h"

namespace df {
namespace {

// A ball that holds a run of lines (both ends of each lie within `reach` of `centre`, so the
// whole line does): a shape out of the ball's reach is hit by none of them.
struct Ball {
  Vec3 centre{0, 0, 0};
  float reach = 0.0f;
};

// A plane that holds a run of lines to within `halfWidth`: a shape out of that reach of the
// plane is hit by none of them. An infinite width: the lines do not lie in one plane.
struct Slab {
  Vec3 origin{0, 0, 0};
  Vec3 normal{0, 0, 1};
  float halfWidth = std::numeric_limits<float>::infinity();
};

// The foreground lines come as a grid of screen points, kGrid columns of kGrid rows
// (column-major); each column's lines, and each row's, lie in one plane through the eye.
constexpr std::size_t kGrid = 5;

// What every see-through occluder checks against in one frame: the lines from the camera to
// the points to keep in sight and its foreground lines. Read by the first one to run.
struct View {
  std::int64_t frame = -1;
  const World* world = nullptr;
  bool live = false;
  Vec3 eye{0, 0, 0};
  // The foreground lines of this frame, each placed with the camera's pose the first time a
  // shape near it asks (ForegroundLine): most frames test only a few of them.
  mutable std::vector<Segment> foreground;
  mutable std::uint32_t placed = 0;  // bit i: foreground[i] is placed
  glm::mat3 rotation{1.0f};          // the camera's, this frame
  std::vector<Segment> sight;
  // Round each whole set of lines.
  Ball allForeground, allSight;
  // Every line to a point in sight lies within `sightAxisReach` of the line from the eye to the
  // middle of those points.
  Segment sightAxis;
  float sightAxisReach = 0.0f;
  // The planes of the foreground grid's columns and rows (when it is one).
  std::array<Slab, kGrid> columns, rows;

  // The foreground lines, their ball and planes in the camera's own space (the planes without
  // their slack), kept while the camera, its projection and the screen stay the same: each
  // frame only places them with the camera's pose.
  struct Made {
    const Camera* camera = nullptr;
    float fieldOfView = 0, nearClip = 0, farClip = 0, width = 0, height = 0, length = 0;
    bool operator==(const Made&) const = default;
  } made;
  std::vector<Segment> viewForeground;
  Ball viewAllForeground;
  std::array<Slab, kGrid> viewColumns, viewRows;

  // Room for the targets and their points, kept from frame to frame.
  std::vector<const SightTarget*> targets;
  std::vector<Vec3> points;
  float localReach = 0.0f;  // the farthest end of a foreground line from the eye

  // How far the view's bounds (the eye, the balls round the lines and the sight axis, with
  // their reaches) have moved in all since the epoch began, world units: a test found false
  // with a clearance c stays false while this grows by less than c. Anything else (another
  // camera, lines coming or going) starts a new epoch.
  double drift = 0.0;
  std::uint64_t epoch = 1;
  struct Last {
    bool valid = false;
    const Camera* camera = nullptr;
    bool sight = false;
    std::size_t foreground = 0;
    Vec3 eye{0, 0, 0}, sightCentre{0, 0, 0}, middle{0, 0, 0}, foregroundCentre{0, 0, 0};
    float sightReach = 0, axisReach = 0, foregroundReach = 0;
  } last;
};

// How much wider than measured a bound is made, so that a rounding in the tests never passes
// over a line that grazes a shape: a thousandth of a unit, more far from the origin.
float Slack(Vec3 p) { return 1e-3f + 1e-5f * std::max({std::abs(p.x), std::abs(p.y), std::abs(p.z)}); }

// The ball round the lines: centred in the box of their ends, reaching the farthest end.
Ball BallOf(const std::vector<Segment>& lines) {
  Ball ball;
  if (lines.empty()) return ball;
  Vec3 lo = lines.front().from, hi = lo;
  for (const Segment& s : lines) {
    lo = glm::min(lo, glm::min(s.from, s.to));
    hi = glm::max(hi, glm::max(s.from, s.to));
  }
  ball.centre = 0.5f * (lo + hi);
  for (const Segment& s : lines) {
    ball.reach = std::max({ball.reach, glm::distance(ball.centre, s.from), glm::distance(ball.centre, s.to)});
  }
  return ball;
}

// The slab round the lines lines[first], lines[first + stride], ...: the plane through the
// first line and the far end of the last, as thick as the farthest end lies from it, and
// `slack` more.
Slab SlabOf(const std::vector<Segment>& lines, std::size_t first, std::size_t stride, float slack) {
  Slab slab;
  const std::size_t last = first + stride * (kGrid - 1);
  const Vec3 origin = lines[first].from;
  const Vec3 along = lines[first].to - origin, across = lines[last].to - origin;
  const Vec3 normal = glm::cross(along, across);
  const float size = glm::length(normal);
  if (!(size > 1e-6f * glm::length(along) * glm::length(across))) return slab;  // all in a line
  slab.origin = origin;
  slab.normal = normal / size;
  float width = 0.0f;
  for (std::size_t i = first; i <= last; i += stride) {
    width = std::max({width, std::abs(glm::dot(slab.normal, lines[i].from - origin)),
                      std::abs(glm::dot(slab.normal, lines[i].to - origin))});
  }
  slab.halfWidth = width + slack;
  return slab;
}

// Frames between two searches of a world that had no camera: a camera made later is found
// within half a second.
constexpr std::int64_t kSearchEvery = 30;

// The camera that draws `world`, kept from frame to frame (a search of the scene costs far
// more than the check it serves) and looked for again once it has gone or been switched off.
const Camera* ViewCamera(const World& world) {
  static Ref<Camera> kept;
  static std::int64_t lastMiss = -kSearchEvery;
  const Camera* c = kept.Get();
  if (c && &c->gameObject().world() == &world && c->enabled() && c->gameObject().activeInHierarchy()) return c;
  kept.Reset();
  // A world without a camera (a benchmark's, a test's) is searched again only now and then.
  if (Time::frameCount() - lastMiss < kSearchEvery && Time::frameCount() >= lastMiss) return nullptr;
  Camera* first = nullptr;
  // A world without any camera at all needs no search of its objects to say so.
  if (!Camera::AnyIn(world)) {
    lastMiss = Time::frameCount();
    return nullptr;
  }
  for (Camera* candidate : world.FindObjectsOfType<Camera>()) {
    if (!candidate->enabled()) continue;
    if (candidate->CompareTag("MainCamera")) {
      kept = candidate;
      return candidate;
    }
    if (!first) first = candidate;
  }
  if (first) kept = first;
  if (!first) lastMiss = Time::frameCount();
  return first;
}

// The frame's view, shared by every occluder: worked out by the first to ask in a frame.
View frameView;

// The foreground lines of `camera` in its own space, with their ball and planes, made again
// only when the camera, its projection or the screen changed.
void KeepViewForeground(const Camera& camera, float w, float h, float length) {
  const View::Made made{&camera, camera.fieldOfView, camera.nearClipPlane, camera.farClipPlane, w, h, length};
  if (made == frameView.made) return;
  frameView.made = made;
  frameView.viewForeground.clear();
  ForegroundLinesInView(camera, w, h, length, frameView.viewForeground);
  frameView.viewAllForeground = BallOf(frameView.viewForeground);
  frameView.localReach = 0.0f;
  for (const Segment& s : frameView.viewForeground) {
    frameView.localReach = std::max({frameView.localReach, glm::length(s.from), glm::length(s.to)});
  }
  for (std::size_t i = 0; i < kGrid; ++i) {
    frameView.viewColumns[i] = frameView.viewRows[i] = Slab{};
    if (frameView.viewForeground.size() != kGrid * kGrid) continue;
    frameView.viewColumns[i] = SlabOf(frameView.viewForeground, i * kGrid, 1, 0.0f);
    frameView.viewRows[i] = SlabOf(frameView.viewForeground, i, kGrid, 0.0f);
  }
}

// A plane of the camera's own space placed with its pose, `slack` thicker.
Slab Placed(const Slab& s, const glm::mat3& rotation, Vec3 position, float slack) {
  return {position + rotation * s.origin, rotation * s.normal, s.halfWidth + slack};
}

// Foreground line `i` of this frame's view, placed on first use.
const Segment& ForegroundLine(const View& view, std::size_t i) {
  if (view.foreground.size() <= 32 && !(view.placed & (1u << i))) {
    const Segment& s = view.viewForeground[i];
    view.foreground[i] = {view.eye + view.rotation * s.from, view.eye + view.rotation * s.to};
    view.placed |= 1u << i;
  }
  return view.foreground[i];
}

// Adds this frame's movement of the view's bounds to the drift, or starts a new epoch.
void Drift(const Camera& camera) {
  View& v = frameView;
  View::Last now{true, &camera, !v.sight.empty(), v.foreground.size(), v.eye, v.allSight.centre,
                 v.sightAxis.to, v.allForeground.centre, v.allSight.reach, v.sightAxisReach, v.allForeground.reach};
  const View::Last& was = v.last;
  if (was.valid && was.camera == now.camera && was.sight == now.sight && was.foreground == now.foreground) {
    float moved = glm::distance(now.eye, was.eye);
    if (now.sight) {
      moved = std::max({moved, glm::distance(now.sightCentre, was.sightCentre) + std::abs(now.sightReach - was.sightReach),
                        glm::distance(now.middle, was.middle) + std::abs(now.axisReach - was.axisReach)});
    }
    if (now.foreground > 0) {
      moved = std::max(moved, glm::distance(now.foregroundCentre, was.foregroundCentre) +
                                  std::abs(now.foregroundReach - was.foregroundReach));
    }
    v.drift += static_cast<double>(moved);
  } else {
    ++v.epoch;
    v.drift = 0.0;
  }
  v.last = now;
}

// Works the view out for this frame.
[[gnu::noinline]] const View& BuildView(const World& world, float nearDistance) {
  frameView.frame = Time::frameCount();
  frameView.world = &world;
  frameView.foreground.clear();
  frameView.sight.clear();
  const Camera* camera = ViewCamera(world);
  frameView.live = camera != nullptr;
  if (!camera) {
    frameView.last.valid = false;
    return frameView;
  }
  frameView.eye = camera->transform().position();
  const float w = Input::screenWidth() > 0 ? static_cast<float>(Input::screenWidth()) : 540.0f;
  const float h = Input::screenHeight() > 0 ? static_cast<float>(Input::screenHeight()) : 960.0f;
  KeepViewForeground(*camera, w, h, nearDistance);
  const glm::mat3 rotation = glm::mat3_cast(camera->transform().rotation());
  const Vec3 eye = frameView.eye;
  // The most any end of a foreground line needs: none lies farther from the origin, along
  // any axis, than the eye does plus the line's reach.
  const float slack = Slack(Vec3(std::max({std::abs(eye.x), std::abs(eye.y), std::abs(eye.z)}) + frameView.localReach));
  frameView.rotation = rotation;
  frameView.foreground.resize(frameView.viewForeground.size());
  frameView.placed = 0;
  if (frameView.foreground.size() > 32) {  // more than the mark holds: all placed now
    for (std::size_t i = 0; i < frameView.foreground.size(); ++i) {
      const Segment& s = frameView.viewForeground[i];
      frameView.foreground[i] = {eye + rotation * s.from, eye + rotation * s.to};
    }
  }
  frameView.allForeground = {eye + rotation * frameView.viewAllForeground.centre,
                             frameView.viewAllForeground.reach + slack};
  for (std::size_t i = 0; i < kGrid; ++i) {
    frameView.columns[i] = Placed(frameView.viewColumns[i], rotation, eye, slack);
    frameView.rows[i] = Placed(frameView.viewRows[i], rotation, eye, slack);
  }

  std::vector<const SightTarget*>& targets = frameView.targets;
  std::vector<Vec3>& points = frameView.points;
  targets.clear();
  points.clear();
  SightTarget::InWorld(world, targets);
  for (const SightTarget* t : targets) {
    const Mat4 model = t->transform().localToWorldMatrix();  // kept by the transform, not walked per point
    for (const Vec3& p : t->points) points.push_back(Vec3(model * Vec4(p, 1.0f)));
  }
  for (const Vec3& p : points) frameView.sight.push_back({frameView.eye, p});
  frameView.allSight = BallOf(frameView.sight);
  if (!points.empty()) {
    Vec3 middle(0.0f);
    for (const Vec3& p : points) middle += p;
    middle /= static_cast<float>(points.size());
    frameView.sightAxis = {frameView.eye, middle};
    float reach = 0.0f, slack = Slack(frameView.eye);
    for (const Vec3& p : points) {
      reach = std::max(reach, glm::distance(p, middle));
      slack = std::max(slack, Slack(p));
    }
    frameView.sightAxisReach = reach + slack;
  }
  Drift(*camera);
  return frameView;
}

// What a test was found false with is to be trusted by less than its clearance: a rounding in
// the sums must not pass over a line that grazes a shape.
constexpr float kClearSlack = 1e-3f;

// How near a ball comes to the view's lines: whether it is near the lines in sight or the
// foreground lines (then its renderers' shapes are tested), and, when near neither, how far
// the view may drift before it could be (world units).
struct Nearness {
  bool sight = false;
  bool foreground = false;
  float clearance = 0.0f;
};

Nearness NearnessOf(const View& view, const ShapeBall& ball, bool foreground) {
  Nearness n;
  float clear = std::numeric_limits<float>::infinity();
  if (!view.sight.empty()) {
    if (!ball.WithinReach(view.allSight.centre, view.allSight.reach)) {
      clear = ball.Clearance(view.allSight.centre, view.allSight.reach);
    } else if (!ball.WithinReach(view.sightAxis, view.sightAxisReach)) {
      clear = ball.Clearance(view.sightAxis, view.sightAxisReach);
    } else {
      n.sight = true;
    }
  }
  if (foreground && !view.foreground.empty()) {
    if (ball.WithinReach(view.allForeground.centre, view.allForeground.reach)) {
      n.foreground = true;
    } else {
      clear = std::min(clear, ball.Clearance(view.allForeground.centre, view.allForeground.reach));
    }
  }
  n.clearance = n.sight || n.foreground ? 0.0f : clear;
  return n;
}

// Whether a line of the view may come near `ball`, found `n` by NearnessOf (false: none comes
// near anything inside it): near the foreground grid only where a column and a row come near.
bool ViewNearGrid(const View& view, const ShapeBall& ball, const Nearness& n) {
  if (n.sight) return true;
  if (!n.foreground) return false;
  if (view.foreground.size() != kGrid * kGrid) return true;
  const auto nearAny = [&ball](const std::array<Slab, kGrid>& slabs) {
    return std::any_of(slabs.begin(), slabs.end(),
                       [&ball](const Slab& s) { return ball.WithinSlab(s.origin, s.normal, s.halfWidth); });
  };
  return nearAny(view.rows) && nearAny(view.columns);
}

// Whether what was found clear (`c`, a SeeThrough's record) is still clear in this view.
template <class C>
bool StillClear(const C& c, const View& view, bool foreground) {
  return c.epoch == view.epoch && view.drift < c.until && c.foreground == foreground;
}

// Records how long something found `clearance` away from the view stays clear.
template <class C>
void KeepClear(C& c, const View& view, float clearance, bool foreground) {
  if (clearance > kClearSlack) {
    c = {view.epoch, view.drift + static_cast<double>(clearance - kClearSlack), foreground};
  } else {
    c.epoch = 0;
  }
}

// Asked by every occluder each frame, so the check that the view is this frame's stays small
// enough to sit in the caller.
inline const View& ViewOf(const World& world, float nearDistance) {
  if (frameView.frame == Time::frameCount() && frameView.world == &world) return frameView;
  return BuildView(world, nearDistance);
}

// An occluder resting out of the late walk (World::RestFromLateUpdate), with what its rest
// holds on, copied into one place so that the frame's look over them all stays small: its
// record of being out of reach, and the settings and pose that record was found with.
struct Resting {
  SeeThrough* occluder;
  const World* world;
  const Transform* transform;
  std::uint64_t epoch;
  double until;
  std::uint64_t at;
  float reach;
  bool foreground;
};
// Of every world.
std::vector<Resting> resting;

}  // namespace

// How often an occluder's bound is worked out again before it is taken as always moving.
constexpr int kMostRebounds = 3;

SeeThrough::~SeeThrough() { StopResting(); }

void SeeThrough::OnDisable() { StopResting(); }

void SeeThrough::StopResting() {
  const auto it = std::find_if(resting.begin(), resting.end(), [this](const Resting& r) { return r.occluder == this; });
  if (it == resting.end()) return;
  *it = resting.back();
  resting.pop_back();
}

void SeeThrough::WakeResting(World& world) {
  if (resting.empty()) return;
  const View& view = ViewOf(world, kForegroundLength);
  // Without a camera nothing is in reach: each would stop where it began.
  if (!view.live) return;
  // What LateUpdate would find: still out of reach while the record holds for this view, the
  // settings are those it was found with and the occluder has not moved.
  const std::uint64_t epoch = view.epoch;
  const double drift = view.drift;
  std::size_t n = resting.size();
  for (std::size_t i = 0; i < n;) {
    const Resting& r = resting[i];
    if (r.world != &world || (r.epoch == epoch && drift < r.until && r.reach == r.occluder->reach &&
                              r.foreground == r.occluder->foreground && r.transform->UnchangedSince(r.at))) {
      ++i;
      continue;
    }
    SeeThrough& s = *r.occluder;
    resting[i] = resting[--n];
    resting.pop_back();
    world.WakeLateUpdate(s);
  }
}

void SeeThrough::Start() {
  World::SetLateWaker(kSeeThroughOrder, &SeeThrough::WakeResting);
  std::vector<MeshRenderer*> found;
  gameObject().GetComponentsInChildren<MeshRenderer>(found, true);
  renderers_.clear();
  for (MeshRenderer* r : found) {
    Faded f;
    f.renderer = r;
    if (!r->hasOwnMaterial()) f.spare = std::make_shared<Material>();
    renderers_.push_back(std::move(f));
  }
  shapeAt_ = 0;  // gathered at the first check
  // Room for the most the lists can hold, taken now rather than in the frame this first
  // comes near: every renderer drawn, and every object on the way up to each.
  std::size_t chain = 0;
  for (MeshRenderer* r : found) {
    for (const Transform* t = &r->transform(); t && t != &transform(); t = t->parent()) ++chain;
  }
  live_.reserve(found.size());
  boundMeshes_.reserve(found.size());
  links_.reserve(chain);
}

void SeeThrough::Gather() {
  shapeAt_ = World::shapeCount();
  // The scene's shape changed somewhere; most often not here: when the same renderers are drawn
  // and every object between them and this one keeps its parent, the bound and what was found
  // with it hold (BoundHolds still checks the meshes and the poses).
  std::size_t same = 0;
  bool unchanged = !unbounded_;
  for (Faded& f : renderers_) {
    const MeshRenderer* r = f.renderer.Get();
    if (!(r && r->enabled() && r->gameObject().activeInHierarchy())) continue;
    if (same >= live_.size() || live_[same].faded != &f || live_[same].renderer != r) {
      unchanged = false;
      break;
    }
    ++same;
  }
  if (unchanged && same == live_.size() && boundRadius_ >= 0.0f) {
    for (const Link& l : links_) {
      if (l.transform->parent() != l.parent) {
        unchanged = false;
        break;
      }
    }
    if (unchanged) return;
  }
  live_.clear();
  for (Faded& f : renderers_) {
    const MeshRenderer* r = f.renderer.Get();
    if (r && r->enabled() && r->gameObject().activeInHierarchy()) live_.push_back({&f, r});
  }
  groupClear_.epoch = 0;  // found for another set of renderers
  Bound();
}

namespace {

float LargestOf(Vec3 v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

}  // namespace

void SeeThrough::Bound() {
  links_.clear();
  boundMeshes_.clear();
  unbounded_ = false;
  // Each renderer's ball in the space of each object above it in turn: where an object may
  // turn about its own origin, the ball round that origin reaching as far as the ball does.
  Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  auto eachBall = [&](auto&& use) {
    for (const Live& l : live_) {
      const MeshRenderer* r = l.renderer;
      const Mesh* mesh = r->mesh.get();
      if (!mesh) continue;
      Vec3 centre = 0.5f * (mesh->boundsMin + mesh->boundsMax);
      float radius = 0.5f * glm::length(mesh->boundsMax - mesh->boundsMin);
      const Transform* t = &r->transform();
      for (; t && t != &transform(); t = t->parent()) {
        radius = (glm::length(centre) + radius) * LargestOf(t->localScale());
        centre = t->localPosition();
      }
      if (!t) {
        unbounded_ = true;
        return;
      }
      use(r, mesh, centre, radius);
    }
  };
  eachBall([&](const MeshRenderer* r, const Mesh* mesh, Vec3 centre, float radius) {
    boundMeshes_.push_back(mesh);
    lo = glm::min(lo, centre - Vec3(radius));
    hi = glm::max(hi, centre + Vec3(radius));
    for (const Transform* t = &r->transform(); t != &transform(); t = t->parent()) {
      const bool known = std::any_of(links_.begin(), links_.end(),
                                     [t](const Link& l) { return l.transform == t; });
      if (!known) {
        links_.push_back({t, t->parent(), t->localPosition(), t->localScale(), Transform::writeCount()});
      }
    }
  });
  boundRadius_ = -1.0f;
  if (unbounded_ || boundMeshes_.empty()) return;
  boundCentre_ = 0.5f * (lo + hi);
  float radius = 0.0f;
  eachBall([&](const MeshRenderer*, const Mesh*, Vec3 centre, float r) {
    radius = std::max(radius, glm::distance(centre, boundCentre_) + r);
  });
  boundRadius_ = radius;
}

bool SeeThrough::BoundHolds() {
  if (unbounded_) return false;
  std::size_t meshes = 0;
  for (const Live& l : live_) {
    const Mesh* mesh = l.renderer->mesh.get();
    if (!mesh) continue;
    if (meshes == boundMeshes_.size() || boundMeshes_[meshes++] != mesh) return false;
  }
  if (meshes != boundMeshes_.size()) return false;
  for (Link& l : links_) {
    const Transform* t = l.transform;
    if (t->LocalUnchangedSince(l.checkedAt)) continue;
    // Written, but perhaps only turned (a spinning part): the bound holds while it stays put.
    if (t->localPosition() != l.position || t->localScale() != l.scale) return false;
    l.checkedAt = Transform::writeCount();
  }
  return true;
}

ShapeBall SeeThrough::GroupBall() const {
  if (boundRadius_ < 0.0f) return {};  // nothing drawn
  const Mat4 model = transform().localToWorldMatrix();
  const Vec3 centre(model * Vec4(boundCentre_, 1.0f));
  const float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
  return {centre, boundRadius_ * scale * 1.001f + Slack(centre)};
}

bool SeeThrough::InTheWay() {
  const View& view = ViewOf(gameObject().world(), kForegroundLength);
  if (shapeAt_ != World::shapeCount()) Gather();
  // The whole group first: when no line can come near its bound, none comes near a renderer.
  // The bound is checked only when it would spare the renderers' tests.
  if (!restless_ && !unbounded_) {
    const bool still = transform().UnchangedSince(groupAt_);
    if (still && StillClear(groupClear_, view, foreground) && BoundHolds()) return false;
    const Nearness group = NearnessOf(view, GroupBall(), foreground);
    if (group.clearance > 0.0f || !ViewNearGrid(view, GroupBall(), group)) {
      if (BoundHolds()) {
        KeepClear(groupClear_, view, group.clearance, foreground);
        groupAt_ = Transform::writeCount();
        return false;
      }
      groupClear_.epoch = 0;
      // Parts that keep moving (a slider, a flying piece) would need a new bound every frame:
      // after a few, their renderers are tested one by one instead.
      restless_ = ++rebounds_ > kMostRebounds;
      if (!restless_) {
        Bound();
        const Nearness again = NearnessOf(view, GroupBall(), foreground);
        if (!unbounded_ && (again.clearance > 0.0f || !ViewNearGrid(view, GroupBall(), again))) return false;
      }
    }
  }
  for (const Live& l : live_) {
    Faded& f = *l.faded;
    const MeshRenderer* r = l.renderer;
    const Mesh* mesh = r->mesh.get();
    if (!mesh) continue;  // draws nothing, is hit by nothing
    // Most occluders stand still: their poses and balls are worked out once, not each frame.
    if (f.keptMesh != mesh || !r->transform().UnchangedSince(f.keptAt)) {
      f.model = r->transform().localToWorldMatrix();
      f.ball = ShapeBall(*mesh, f.model);
      f.keptMesh = mesh;
      f.keptAt = Transform::writeCount();
      f.clear.epoch = 0;
    }
    if (StillClear(f.clear, view, foreground)) continue;
    const ShapeBall& ball = f.ball;
    const Nearness nearness = NearnessOf(view, ball, foreground);
    const bool sightNear = nearness.sight, foregroundNear = nearness.foreground;
    if (!sightNear && !foregroundNear) {
      KeepClear(f.clear, view, nearness.clearance, foreground);
      continue;
    }
    const RendererShape shape(mesh, f.model, ball);
    if (sightNear) {
      for (const Segment& line : view.sight) {
        if (shape.Hits(line)) return true;
      }
    }
    if (!foregroundNear) continue;
    if (view.foreground.size() != kGrid * kGrid) {
      for (std::size_t i = 0; i < view.foreground.size(); ++i) {
        if (shape.Hits(ForegroundLine(view, i))) return true;
      }
      continue;
    }
    // Only the lines where a column and a row near the shape cross.
    unsigned nearRows = 0;
    for (std::size_t row = 0; row < kGrid; ++row) {
      const Slab& s = view.rows[row];
      if (shape.WithinSlab(s.origin, s.normal, s.halfWidth)) nearRows |= 1u << row;
    }
    if (nearRows == 0) continue;
    for (std::size_t column = 0; column < kGrid; ++column) {
      const Slab& s = view.columns[column];
      if (!shape.WithinSlab(s.origin, s.normal, s.halfWidth)) continue;
      for (std::size_t row = 0; row < kGrid; ++row) {
        if ((nearRows & (1u << row)) && shape.Hits(ForegroundLine(view, column * kGrid + row))) return true;
      }
    }
  }
  return false;
}

void SeeThrough::LateUpdate() {
  const View& view = ViewOf(gameObject().world(), kForegroundLength);
  bool near = false;
  if (view.live && !(StillClear(farClear_, view, foreground) && farReach_ == reach && transform().UnchangedSince(farAt_))) {
    const float beyond = glm::distance(view.eye, transform().position()) - reach;
    near = beyond <= 0.0f;
    // Out of reach by `beyond`: so it stays while the view moves less and this object stays.
    KeepClear(farClear_, view, near ? 0.0f : beyond, foreground);
    farAt_ = Transform::writeCount();
    farReach_ = reach;
  }
  if (!near && fade_ >= 1.0f) {
    inTheWay_ = false;
    // Known to stay out of reach for a while: until then every check would end here.
    if (view.live && StillClear(farClear_, view, foreground) && farReach_ == reach &&
        transform().UnchangedSince(farAt_) && gameObject().world().RestFromLateUpdate(*this)) {
      resting.push_back({this, &gameObject().world(), &transform(), farClear_.epoch, farClear_.until, farAt_, reach,
                         foreground});
    }
    return;
  }
  inTheWay_ = near && InTheWay();
  const float goal = inTheWay_ ? alpha : 1.0f;
  const float step = fadeSeconds > 0.0f ? (1.0f - alpha) * Time::deltaTime() / fadeSeconds : 1.0f;
  const float before = fade_;
  fade_ = goal < fade_ ? std::max(goal, fade_ - step) : std::min(goal, fade_ + step);
  if (fade_ != before || fade_ < 1.0f) Apply();
}

void SeeThrough::Apply() {
  for (Faded& f : renderers_) {
    MeshRenderer* r = f.renderer.Get();
    if (!r) continue;
    if (fade_ >= 1.0f && !r->hasOwnMaterial()) continue;
    float& a = r->material(f.spare).color.a;
    // An alpha that is not the one written last was set by someone else (a fade of the game's
    // own): it becomes the alpha to fade from.
    if (f.written < 0.0f || a != f.written) f.ownAlpha = a;
    a = f.ownAlpha * fade_;
    f.written = fade_ >= 1.0f ? -1.0f : a;
  }
}

}  // namespace df
