/*
 * Keeps a renderer's place in its World's RenderList in step with its enabled state, and settles
 * which material, own or shared, it draws with.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/RenderList.h"

namespace df {

// listed_ is not copied: the copy is in no list until its own OnEnable adds it.
MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Component(other),
      mesh(other.mesh),
      castsShadow(other.castsShadow),
      shared_(other.own_ ? other.own_ : other.shared_) {}

MeshRenderer::~MeshRenderer() {
  if (listed_) RenderList::Remove(*this);
}

void MeshRenderer::OnEnable() {
  if (listed_) return;
  RenderList::Add(*this);
  listed_ = true;
}

void MeshRenderer::OnDisable() {
  if (!listed_) return;
  RenderList::Remove(*this);
  listed_ = false;
}

Material& MeshRenderer::material() {
  if (!own_) own_ = std::make_shared<Material>(shared_ ? *shared_ : Material::Default());
  return *own_;
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  shared_ = std::move(material);
  // renderedMaterial() prefers own_, so a leftover copy would hide the new material.
  own_.reset();
}

const Material& MeshRenderer::renderedMaterial() const noexcept {
  if (own_) return *own_;
  if (shared_) return *shared_;
  return Material::Default();
}

}  // namespace df
