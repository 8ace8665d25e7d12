#include "engine/services/MeshDeformer.h"

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/MeshModifier.h"

namespace df {
namespace {

std::size_t Combine(std::size_t seed, std::size_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

}  // namespace

std::shared_ptr<const Mesh> MeshDeformer::Rebuild(const Mesh& source,
                                                  std::vector<Vec3> positions) {
  auto mesh = std::make_shared<Mesh>(source);
  mesh->positions = std::move(positions);
  // Smooth normals from the moved triangles. Triangles are counter-clockwise seen from
  // outside, so cross(c − a, b − a) points outwards; its length weights by area.
  std::vector<Vec3> normals(mesh->positions.size(), Vec3{0, 0, 0});
  for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
    const std::uint32_t a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
    // A triangle naming a vertex outside the mesh adds to no normal, which keeps the sums within
    // the array.
    if (a >= normals.size() || b >= normals.size() || c >= normals.size()) continue;
    const Vec3& pa = mesh->positions[a];
    const Vec3 n = glm::cross(mesh->positions[c] - pa, mesh->positions[b] - pa);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (std::size_t i = 0; i < normals.size(); ++i) {
    const float len = glm::length(normals[i]);
    // A vertex of collapsed triangles only keeps its old normal.
    normals[i] = len > 1e-12f ? normals[i] / len
                              : (i < source.normals.size() ? source.normals[i] : math::kUp);
  }
  mesh->normals = std::move(normals);
  mesh->ComputeBounds();
  return mesh;
}

void MeshDeformer::OnDisable() {
  MeshRenderer* renderer = GetComponent<MeshRenderer>();
  // A mesh that someone else has since given the renderer is left in place.
  if (renderer && source_ && renderer->mesh == output_) renderer->mesh = source_;
  output_ = source_;
  built_ = false;
}

void MeshDeformer::LateUpdate() { Refresh(); }

void MeshDeformer::Refresh() {
  MeshRenderer* renderer = GetComponent<MeshRenderer>();
  if (!renderer || !renderer->mesh) return;
  // A mesh given to the renderer from outside is the new original.
  if (renderer->mesh != output_) {
    source_ = renderer->mesh;
    output_ = source_;
    built_ = false;
  }
  // The list keeps its room from frame to frame: a steady frame allocates nothing.
  std::vector<MeshModifier*>& modifiers = modifiers_;
  modifiers.clear();
  gameObject().GetComponents(modifiers);
  std::size_t fingerprint = modifiers.size();
  for (const MeshModifier* m : modifiers) {
    fingerprint = Combine(fingerprint, m->enabled() ? m->Fingerprint() : 0x5eed);
  }
  if (built_ && fingerprint == fingerprint_) return;
  fingerprint_ = fingerprint;
  built_ = true;

  std::vector<Vec3> positions = source_->positions;
  for (const MeshModifier* m : modifiers) {
    if (m->enabled()) m->Modify(*source_, positions);
  }
  bool moved = false;
  for (std::size_t i = 0; i < positions.size() && !moved; ++i) {
    moved = positions[i] != source_->positions[i];
  }
  output_ = moved ? Rebuild(*source_, std::move(positions)) : source_;
  renderer->mesh = output_;
}

}  // namespace df
