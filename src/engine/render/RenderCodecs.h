#pragma once
// How scenes and templates write the render types (see FieldCodecs.h for the built-in ones):
//
//   std::shared_ptr<const Mesh>     "box", "sphere", "capsule", "cylinder", "plane", or null
//   std::shared_ptr<const Texture>  an asset path, "textures/a.png", or null
//   std::shared_ptr<Material>       {"color": [r, g, b, a] or [r, g, b], "texture": "textures/a.png"}
//                                   (both optional: white, untextured), or null
//
// Textures are read (their header) while the file is parsed, so a missing or broken image is a
// load error of the scene at the field that names it. A material written in a template is made
// once, when the template is parsed, and shared by every copy of it (and kept, with the parsed
// template, across scene reloads): change one renderer's look through material(), not by
// writing to the shared material.
//
// Include this header wherever a registered field has one of these types.

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/scene/Registry.h"

namespace df {

template <>
struct FieldCodec<std::shared_ptr<const Mesh>> {
  static std::string TypeName() { return "mesh"; }
  static codec::Apply<std::shared_ptr<const Mesh>> Parse(
      const nlohmann::json& value, ParseContext& context);
};

template <>
struct FieldCodec<std::shared_ptr<const Texture>> {
  static std::string TypeName() { return "texture"; }
  static codec::Apply<std::shared_ptr<const Texture>> Parse(
      const nlohmann::json& value, ParseContext& context);
};

template <>
struct FieldCodec<std::shared_ptr<Material>> {
  static std::string TypeName() { return "material"; }
  static codec::Apply<std::shared_ptr<Material>> Parse(
      const nlohmann::json& value, ParseContext& context);
};

}  // namespace df
