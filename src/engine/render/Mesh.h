#pragma once
// Triangle mesh data for the renderer: positions, normals and texture coordinates per vertex,
// and three indices per triangle. Meshes are shared and immutable once made; renderers hold
// them by shared pointer.
//
// The built-in shapes (Mesh::Primitive) are made once per kind and shared. Sizes in world units,
// centred on the origin: box 1 a side; sphere 1 across; capsule and cylinder 1 across and 2
// tall along +Y; plane 1 × 1 in the XZ plane facing +Y. Texture coordinates are in [0, 1] with
// v up. Triangles are counter-clockwise seen from outside (the side the normals point to), the
// front face the renderer keeps; in these left-handed coordinates that makes
// cross(b − a, c − a) point into the shape.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace df {

enum class MeshKind { Box, Sphere, Capsule, Cylinder, Plane };
// How finely round shapes are cut: Fine 32 segments around by 16 rings pole to pole, Medium
// 20 by 10, Coarse 12 by 6.
enum class MeshDetail { Fine, Medium, Coarse };

struct Mesh {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;  // unit length, one per position
  std::vector<Vec2> uvs;      // one per position
  std::vector<std::uint32_t> indices;  // three per triangle
  Vec3 boundsMin{0, 0, 0};
  Vec3 boundsMax{0, 0, 0};

  [[nodiscard]] std::size_t triangleCount() const noexcept { return indices.size() / 3; }
  // Sets boundsMin / boundsMax from the positions.
  void ComputeBounds();

  // The shared mesh of a built-in shape. Safe to call from any thread.
  [[nodiscard]] static std::shared_ptr<const Mesh> Primitive(MeshKind kind);
  // The same shape cut into fewer triangles, for drawing copies that are small on screen
  // (a software rasteriser pays for every triangle): Fine is Primitive(kind) itself. A box is
  // the same at every detail. Safe to call from any thread.
  [[nodiscard]] static std::shared_ptr<const Mesh> Primitive(MeshKind kind, MeshDetail detail);
  // Which built-in shape `mesh` is (its fine version), or nullopt for any other mesh.
  [[nodiscard]] static std::optional<MeshKind> PrimitiveKind(const Mesh* mesh);
};

// Names in data files: "box", "sphere", "capsule", "cylinder", "plane".
[[nodiscard]] std::string_view MeshKindName(MeshKind kind);
[[nodiscard]] std::optional<MeshKind> MeshKindFromName(std::string_view name);

}  // namespace df
