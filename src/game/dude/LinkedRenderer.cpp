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
  MeshRenderer* from = source.Get();
  if (!own || !from) return;
  if (own->enabled() != from->enabled()) own->SetEnabled(from->enabled());
  if (!copyLook) return;
  const Material& look = from->renderedMaterial();
  const Material& mine = own->renderedMaterial();
  // Only a change makes an own material; renderers that never changed keep sharing theirs.
  if (mine.mainTexture != look.mainTexture || mine.color != look.color) {
    own->material().mainTexture = look.mainTexture;
    own->material().color = look.color;
  }
}

}  // namespace df::game
