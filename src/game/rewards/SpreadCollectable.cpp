#include "game/rewards/SpreadCollectable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace df::game {

void SpreadCollectable::Awake() {
  speed = Random::Range(8, 10);
  spreadSpeed = Random::Range(2, 4);
}

void SpreadCollectable::Spawn() {
  for (int i = 0; i <= spawnCount; ++i) {
    GameObject* coin =
        Instantiate(spawnObject, transform().position(), math::kIdentity, &transform());
    if (!coin) return;
    // On the canvas the coin's place is its anchored position: at the spawner's centre.
    if (auto* rect = coin->GetComponent<RectTransform>()) rect->anchoredPosition = {0.0f, 0.0f};
  }
}

}  // namespace df::game
