#include "engine/render/SeeThrough.h"

#include <algorithm>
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

// What every see-through occluder checks against in one frame: the lines from the camera to
// the points to keep in sight and its foreground lines. Read by the first one to run.
struct View {
  std::int64_t frame = -1;
  const World* world = nullptr;
  bool live = false;
  Vec3 eye{0, 0, 0};
  std::vector<Segment> foreground;
  std::vector<Segment> sight;
  // How far from the eye the farthest end of each set of lines lies.
  float foregroundReach = 0.0f;
  float sightReach = 0.0f;
};

float ReachFrom(Vec3 eye, const std::vector<Segment>& lines) {
  float reach = 0.0f;
  for (const Segment& s : lines) {
    reach = std::max({reach, glm::distance(eye, s.from), glm::distance(eye, s.to)});
  }
  return reach;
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

// Works the view out for this frame.
[[gnu::noinline]] const View& BuildView(const World& world, float nearDistance) {
  frameView.frame = Time::frameCount();
  frameView.world = &world;
  frameView.foreground.clear();
  frameView.sight.clear();
  const Camera* camera = ViewCamera(world);
  frameView.live = camera != nullptr;
  if (!camera) return frameView;
  frameView.eye = camera->transform().position();
  const float w = Input::screenWidth() > 0 ? static_cast<float>(Input::screenWidth()) : 540.0f;
  const float h = Input::screenHeight() > 0 ? static_cast<float>(Input::screenHeight()) : 960.0f;
  ForegroundLines(*camera, w, h, nearDistance, frameView.foreground);
  std::vector<const SightTarget*> targets;
  SightTarget::InWorld(world, targets);
  std::vector<Vec3> points;
  for (const SightTarget* t : targets) t->WorldPoints(points);
  for (const Vec3& p : points) frameView.sight.push_back({frameView.eye, p});
  frameView.foregroundReach = ReachFrom(frameView.eye, frameView.foreground);
  frameView.sightReach = ReachFrom(frameView.eye, frameView.sight);
  return frameView;
}

// Asked by every occluder each frame, so the check that the view is this frame's stays small
// enough to sit in the caller.
inline const View& ViewOf(const World& world, float nearDistance) {
  if (frameView.frame == Time::frameCount() && frameView.world == &world) return frameView;
  return BuildView(world, nearDistance);
}

}  // namespace

void SeeThrough::Start() {
  std::vector<MeshRenderer*> found;
  gameObject().GetComponentsInChildren<MeshRenderer>(found, true);
  renderers_.clear();
  for (MeshRenderer* r : found) renderers_.push_back({r});
}

bool SeeThrough::InTheWay() const {
  const View& view = ViewOf(gameObject().world(), kForegroundLength);
  for (const Faded& f : renderers_) {
    const MeshRenderer* r = f.renderer.Get();
    if (!r || !r->enabled() || !r->gameObject().activeInHierarchy()) continue;
    const RendererShape shape(*r);
    if (shape.WithinReach(view.eye, view.sightReach)) {
      for (const Segment& line : view.sight) {
        if (shape.Hits(line)) return true;
      }
    }
    if (!foreground || !shape.WithinReach(view.eye, view.foregroundReach)) continue;
    for (const Segment& line : view.foreground) {
      if (shape.Hits(line)) return true;
    }
  }
  return false;
}

void SeeThrough::LateUpdate() {
  const View& view = ViewOf(gameObject().world(), kForegroundLength);
  const bool near = view.live && glm::distance(view.eye, transform().position()) <= reach;
  if (!near && fade_ >= 1.0f) {
    inTheWay_ = false;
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
    float& a = r->material().color.a;
    // An alpha that is not the one written last was set by someone else (a fade of the game's
    // own): it becomes the alpha to fade from.
    if (f.written < 0.0f || a != f.written) f.ownAlpha = a;
    a = f.ownAlpha * fade_;
    f.written = fade_ >= 1.0f ? -1.0f : a;
  }
}

}  // namespace df
