#include "engine/render/RenderCodecs.h"

#include "engine/scene/Assets.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/scene/LoadError.h"

namespace df {
namespace {

using json = nlohmann::json;

// A texture file that cannot be used is reported and drawn as the magenta stand-in: a missing
// picture should show on screen, not stop the game. A "gen:" name that does not exist is a typo
// in the data itself, and stays a load error, as does a name outside the asset folder.
std::shared_ptr<const Texture> LoadTexture(const std::string& assetPath) {
  try {
    return Texture::Load(assetPath);
  } catch (const AssetPathError& e) {
    throw FieldError("texture " + e.message);  // bad data, not a missing picture
  } catch (const LoadError& e) {
    if (assetPath.starts_with(Texture::kGeneratedPrefix)) {
      throw FieldError("texture " + codec::Quote(assetPath) + ": " + codec::ReadFailure(e));
    }
    Log::Error(std::string(e.what()) + "; drawn magenta instead");
    return Texture::Missing();
  }
}

// Values inside a material hold no references, so their setters never ask for objects.
class NoObjects final : public ResolveContext {
 public:
  [[nodiscard]] GameObject* ObjectFor(int) const override { return nullptr; }
  [[nodiscard]] Component* ComponentFor(int) const override { return nullptr; }
};

// Runs a nested value's codec and names the key in its error: `material.color`.
template <class V>
V Member(const json& value, const char* key, ParseContext& context) {
  try {
    V out{};
    FieldCodec<V>::Parse(value, context)(out, NoObjects());
    return out;
  } catch (FieldError& e) {
    FieldError named(e.what());
    named.where = std::string(".") + key + e.where;
    throw named;
  }
}

}  // namespace

codec::Apply<std::shared_ptr<const Mesh>>
FieldCodec<std::shared_ptr<const Mesh>>::Parse(const json& value, ParseContext&) {
  if (value.is_null()) return codec::Assign(std::shared_ptr<const Mesh>());
  if (!value.is_string()) codec::Expected("a mesh name (box, sphere, capsule, cylinder, plane)", value);
  const auto kind = MeshKindFromName(value.get_ref<const std::string&>());
  if (!kind) {
    throw FieldError("unknown mesh " + codec::Quote(value.get_ref<const std::string&>()) +
                     "; expected box, sphere, capsule, cylinder or plane");
  }
  return codec::Assign(Mesh::Primitive(*kind));
}

codec::Apply<std::shared_ptr<const Texture>>
FieldCodec<std::shared_ptr<const Texture>>::Parse(const json& value, ParseContext&) {
  if (value.is_null()) return codec::Assign(std::shared_ptr<const Texture>());
  if (!value.is_string()) codec::Expected("the asset path of a PNG texture, or null", value);
  return codec::Assign(LoadTexture(value.get<std::string>()));
}

codec::Apply<std::shared_ptr<Material>>
FieldCodec<std::shared_ptr<Material>>::Parse(const json& value, ParseContext& context) {
  if (value.is_null()) return codec::Assign(std::shared_ptr<Material>());
  if (!value.is_object()) codec::Expected("{\"color\": [r, g, b, a], \"texture\": ...} or null", value);
  auto material = std::make_shared<Material>();
  for (const auto& [key, item] : value.items()) {
    if (key == "color") {
      material->color = Member<Vec4>(item, "color", context);
    } else if (key == "texture") {
      material->mainTexture = Member<std::shared_ptr<const Texture>>(item, "texture", context);
    } else {
      FieldError error("unknown key " + codec::Quote(key) + " (a material has color, texture)");
      error.where = "." + key;
      throw error;
    }
  }
  // One material for every object made from this value: the template's shared material.
  return [material](std::shared_ptr<Material>& out, const ResolveContext&) { out = material; };
}

}  // namespace df
