#pragma once
// Meshes uploaded to the GPU: one vertex array per engine Mesh, made on first use and kept
// while the Mesh lives (an entry whose Mesh has gone is dropped at the next Sweep). Needs a
// current OpenGL context for its whole life.

#include <memory>
#include <unordered_map>

#include "engine/render/Mesh.h"

namespace df::gl {

class GpuMeshes {
 public:
  struct Entry {
    std::weak_ptr<const Mesh> source;
    unsigned vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
  };

  GpuMeshes() = default;
  ~GpuMeshes();
  GpuMeshes(const GpuMeshes&) = delete;
  GpuMeshes& operator=(const GpuMeshes&) = delete;

  // The uploaded form of `mesh` (uploading it now if needed). Valid until the next Get or Sweep.
  const Entry& Get(const std::shared_ptr<const Mesh>& mesh);
  // Releases the buffers of meshes that no longer exist.
  void Sweep();

 private:
  static void Release(Entry& e);
  std::unordered_map<const Mesh*, Entry> entries_;
};

}  // namespace df::gl
