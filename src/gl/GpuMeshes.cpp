/*
 * Uploads engine meshes as GL vertex arrays and caches them by mesh address. A draw calls Get,
 * which returns the cached entry or builds one, interleaving the vertex data and recording the
 * attribute layout. Each entry holds a weak pointer, so the cache never keeps a mesh alive, and
 * Sweep and the destructor free the GL objects through Release.
 */
#include "gl/GpuMeshes.h"

#include "gl/GlApi.h"

#include <vector>

namespace df::gl {

GpuMeshes::~GpuMeshes() {
  for (auto& [mesh, e] : entries_) Release(e);
}

void GpuMeshes::Release(Entry& e) {
  glDeleteVertexArrays(1, &e.vao);
  glDeleteBuffers(1, &e.vbo);
  glDeleteBuffers(1, &e.ibo);
  // Zeroing the names marks the entry as not uploaded, which is what Get tests through vao.
  e = {};
}

const GpuMeshes::Entry& GpuMeshes::Get(const std::shared_ptr<const Mesh>& mesh) {
  Entry& e = entries_[mesh.get()];
  // Same address, different mesh: the old one died and a new one took its place.
  if (e.vao && e.source.lock() == mesh) return e;
  if (e.vao) Release(e);
  e.source = mesh;

  // Interleaved: position (3), normal (3), uv (2).
  std::vector<float> vertices;
  vertices.reserve(mesh->positions.size() * 8);
  for (std::size_t i = 0; i < mesh->positions.size(); ++i) {
    const Vec3 p = mesh->positions[i];
    // Meshes may lack normals or uvs; missing ones become straight up and (0, 0).
    const Vec3 n = i < mesh->normals.size() ? mesh->normals[i] : Vec3(0, 1, 0);
    const Vec2 uv = i < mesh->uvs.size() ? mesh->uvs[i] : Vec2(0, 0);
    vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
  }
  glGenVertexArrays(1, &e.vao);
  glBindVertexArray(e.vao);
  glGenBuffers(1, &e.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &e.ibo);
  // The index buffer binding is stored in the bound vertex array, so this must come before that
  // array is unbound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
               mesh->indices.data(), GL_STATIC_DRAW);
  constexpr GLsizei kStride = 8 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(6 * sizeof(float)));
  glBindVertexArray(0);
  e.indexCount = static_cast<int>(mesh->indices.size());
  return e;
}

void GpuMeshes::Sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.source.expired()) {
      Release(it->second);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace df::gl
