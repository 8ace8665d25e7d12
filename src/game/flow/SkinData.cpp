/*
 * Builds a SkinData from a JSON skin file when a scene field names one. The field codec at the end
 * takes the path from the scene value and hands it to Load, which reads the file and sends each
 * key through Read to the codec of the matching member's type. Errors travel back as FieldError,
 * gaining the file and key on the way.
 */
#include "game/flow/SkinData.h"

#include "engine/render/RenderCodecs.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/LoadError.h"

namespace df::game {
namespace {

using json = nlohmann::json;

// Values in a skin hold no references, so their setters never ask for objects.
class NoObjects final : public ResolveContext {
 public:
  [[nodiscard]] GameObject* ObjectFor(int) const override { return nullptr; }
  [[nodiscard]] Component* ComponentFor(int) const override { return nullptr; }
};

// Parse returns a setter, which is run at once on the member itself.
template <class V>
void Read(const json& value, V& out, ParseContext& context) {
  FieldCodec<V>::Parse(value, context)(out, NoObjects());
}

}  // namespace

std::shared_ptr<const SkinData> SkinData::Load(const std::string& assetPath,
                                               ParseContext& context) {
  const std::string where = "skin " + codec::Quote(assetPath);
  json document;
  try {
    document = ParseJsonFile(codec::ReadAsset(assetPath, "skin"), assetPath);
  } catch (const LoadError& e) {
    // Reading and JSON errors change type here, so that callers of Load meet FieldError for these
    // too. The message is passed on without the skin prefix.
    throw FieldError(e.what());
  }
  if (!document.is_object()) throw FieldError(where + ": expected an object");
  auto skin = std::make_shared<SkinData>();
  for (const auto& [key, item] : document.items()) {
    try {
      if (key == "skinName") {
        Read(item, skin->skinName, context);
      } else if (key == "playButton") {
        Read(item, skin->playButton, context);
      } else if (key == "replayButton") {
        Read(item, skin->replayButton, context);
      } else if (key == "coin") {
        Read(item, skin->coin, context);
      } else if (key == "playButtonColor") {
        Read(item, skin->playButtonColor, context);
      } else if (key == "price") {
        Read(item, skin->price, context);
        // Thrown inside the try, so the handler below adds the file and "key price: " in front. A
        // price of 0 is accepted.
        if (skin->price < 0) throw FieldError("must not be negative");
      } else {
        throw FieldError("unknown key; expected skinName, playButton, replayButton, coin, "
                         "playButtonColor, price");
      }
    } catch (const FieldError& e) {
      throw FieldError(where + " key " + key + ": " + e.what());
    }
  }
  // Becomes a pointer to const here, so holders cannot change the skin. Keys absent from the file
  // have left their members at the defaults.
  return skin;
}

}  // namespace df::game

namespace df {

codec::Apply<std::shared_ptr<const game::SkinData>>
FieldCodec<std::shared_ptr<const game::SkinData>>::Parse(const nlohmann::json& value,
                                                         ParseContext& context) {
  if (value.is_null()) return codec::Assign(std::shared_ptr<const game::SkinData>());
  if (!value.is_string()) codec::Expected("the asset path of a skin file, \"skins/name.json\"", value);
  // The file is loaded while the scene value is parsed, so a bad skin fails here and not when the
  // setter runs.
  return codec::Assign(game::SkinData::Load(value.get<std::string>(), context));
}

}  // namespace df
