#pragma once
// One UI skin, a data file under assets/skins/: the play button's sprite and text colour, the
// replay button's sprite and the coin sprite.
//
//   {"skinName": "Classic", "playButton": "skins/classic_play.png",
//    "replayButton": "skins/classic_replay.png", "coin": "skins/classic_coin.png",
//    "playButtonColor": [1, 1, 1, 1]}
//
// Every key is optional (a missing sprite is null, a missing colour white); an unknown key or
// a value of the wrong kind is a load error of the scene naming the skin file and its key.
// A scene names a skin by its asset path; the parsed skin is shared and never changes.

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"
#include "engine/scene/Registry.h"

namespace df::game {

struct SkinData {
  std::string skinName;
  std::shared_ptr<const Texture> playButton;
  std::shared_ptr<const Texture> replayButton;  // carried for the replay buttons' art
  std::shared_ptr<const Texture> coin;
  Vec4 playButtonColor{1.0f, 1.0f, 1.0f, 1.0f};
  int price = 0;  // coins the player pays to own the skin (the first skin is always owned)

  // Reads a skin file. Throws FieldError naming the file and the key at fault.
  [[nodiscard]] static std::shared_ptr<const SkinData> Load(const std::string& assetPath,
                                                            ParseContext& context);
};

}  // namespace df::game

namespace df {

template <>
struct FieldCodec<std::shared_ptr<const game::SkinData>> {
  static std::string TypeName() { return "skin"; }
  static codec::Apply<std::shared_ptr<const game::SkinData>> Parse(
      const nlohmann::json& value, ParseContext& context);
};

}  // namespace df
