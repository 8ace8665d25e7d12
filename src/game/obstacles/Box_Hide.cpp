#include "game/obstacles/Box_Hide.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"

namespace df::game {

void Box_Hide::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  for (const Ref<MeshRenderer>& r : had) {
    if (r.Get()) StartCoroutine(FadeTo(0.0f, kFadeSeconds, r));
  }
  for (const Ref<GameObject>& go : ga_had) {
    if (GameObject* g = go.Get()) g->SetActive(false);
  }
  if (Trace::IsOpen()) Trace::Emit("hazard", {{"tag", "Box_Hide"}, {"effect", "fade"}});
}

Task Box_Hide::FadeTo(float aValue, float aTime, Ref<MeshRenderer> mesh) {
  MeshRenderer* r = mesh.Get();
  if (!r) co_return;
  const float from = r->material().color.a;
  float t = 0.0f;
  while (t < 1.0f) {
    r = mesh.Get();
    if (!r) co_return;  // the renderer went with its object
    r->material().color.a = math::LerpUnclamped(from, aValue, t);
    co_await WaitFrame();
    // A zero or negative fade time ends at once rather than dividing by it.
    t = aTime > 0.0f ? t + Time::deltaTime() / aTime : 1.0f;
  }
}

}  // namespace df::game
