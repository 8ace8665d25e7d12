#pragma once
// Draws a mesh with a material at its object's pose. The renderer draws it while the
// component is enabled and its object active in the hierarchy; switching it off hides it (it
// is in its World's RenderList meanwhile).
//
// Materials: the renderer shows its shared material, which other renderers may hold too (all
// objects made from one template share the template's). material() gives this renderer its own
// copy the first time it is called, made from the shared one, and from then on changes through
// it touch only this renderer. SetSharedMaterial replaces what the renderer shows and drops any
// own copy. A renderer with no material at all shows Material::Default().

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace df {

class MeshRenderer : public Component {
 public:
  std::shared_ptr<const Mesh> mesh;  // nothing is drawn without one
  // A soft round shadow on the top of the highest surface under it that casts none, fading as
  // it rises (for things that move about, such as a rolling ball). It still casts one while
  // wholly out of the picture.
  bool castsShadow = false;

  MeshRenderer() = default;
  // A copy (of a copied object) shows what the original shows: the original's own material,
  // if it has one, becomes the copy's shared material.
  MeshRenderer(const MeshRenderer& other);
  ~MeshRenderer() override;

  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }

  // This renderer's own material, copied from the shared one on the first call.
  Material& material();
  [[nodiscard]] bool hasOwnMaterial() const noexcept { return own_ != nullptr; }

  [[nodiscard]] const std::shared_ptr<Material>& sharedMaterial() const noexcept { return shared_; }
  void SetSharedMaterial(std::shared_ptr<Material> material);

  // What the renderer draws with: the own copy, else the shared material, else the default.
  [[nodiscard]] const Material& renderedMaterial() const noexcept;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend void RegisterRenderComponents();  // registers shared_ as the scenes' "material"

  std::shared_ptr<Material> shared_;
  std::shared_ptr<Material> own_;
  bool listed_ = false;  // in its World's RenderList
};

}  // namespace df
