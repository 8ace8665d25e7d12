#pragma once
// The UI skins of the game scene: the list of skins and which one is selected. The selection
// is the stored "SkinIndex" (default 0); the manager keeps no copy of it. Every creation of the
// manager selects skin 0 again, so a change lasts until the next load of the scene.
//
// One instance: a second SkinManager found at creation destroys its own scene object.
// OnChange is raised after every change of the selection; Skin elements listen to it. Its
// subscriber list outlives scene loads, so subscribers remove themselves.
//
// A selection outside the list is refused: ChangeSkin logs it and keeps the current one, and a
// stored index that is out of range reads as no skin (SelectedSkin is null), which leaves the
// elements as they are.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/flow/SkinData.h"

namespace df::game {

class SkinManager : public Component {
 public:
  static constexpr const char* kSkinIndexKey = "SkinIndex";

  std::vector<std::shared_ptr<const SkinData>> skins;  // in index order; scene data

  static inline Event<> OnChange;

  [[nodiscard]] static SkinManager* Instance() noexcept { return instance.Get(); }
  // The skin at the stored "SkinIndex", or null when the index is not one of `skins`.
  [[nodiscard]] const SkinData* SelectedSkin() const;
  // Stores "SkinIndex" as `index` and raises OnChange. An index outside `skins` is logged
  // and changes nothing.
  void ChangeSkin(int index);

  void Awake() override;
  void OnDestroy() override;

 private:
  static inline Ref<SkinManager> instance;
};

}  // namespace df::game
