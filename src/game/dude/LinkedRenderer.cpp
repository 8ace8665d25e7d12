/*
 * Keeps one renderer in step with a list of others. Awake finds the object's own renderer and
 * matches it at once; LateUpdate repeats the same Follow every frame, which writes only what
 * differs.
 */
#include "game/dude/LinkedRenderer.h"

#include "engine/render/MeshRenderer.h"

namespace df::game {

void LinkedRenderer::Awake() {
  own_ = GetComponent<MeshRenderer>();
  Follow();
}

void LinkedRenderer::LateUpdate() { Follow(); }

void LinkedRenderer::Follow() {
  MeshRenderer* own = own_.Get();
  if (!own) return;
  MeshRenderer* shown = nullptr;
  bool any = false;
  // List order decides whose look is copied, as the search stops at the first enabled source.
  for (const Ref<MeshRenderer>& source : sources) {
    MeshRenderer* r = source.Get();
    if (!r) continue;
    any = true;
    if (r->enabled()) {
      shown = r;
      break;
    }
  }
  if (!any) return;
  if (own->enabled() != (shown != nullptr)) own->SetEnabled(shown != nullptr);
  if (!copyLook || !shown) return;
  // The comparison reads through renderedMaterial(), because calling material() here would already
  // give the renderer its own copy.
  const Material& look = shown->renderedMaterial();
  const Material& mine = own->renderedMaterial();
  // Only a change makes an own material; renderers that never changed keep sharing theirs.
  if (mine.mainTexture != look.mainTexture || mine.color != look.color) {
    own->material().mainTexture = look.mainTexture;
    own->material().color = look.color;
  }
}

}  // namespace df::game
