#pragma once
// Creates parsed definitions (SceneFile.h) in a World. A whole build runs inside one
// World::ActivationBatch: every object and component is created and every field set,
// references included, before the first Awake. Components of objects created inactive are
// awoken later, when their object becomes active. Main thread only.

#include <vector>

#include "engine/scene/SceneFile.h"

namespace df {

class World;
class Transform;
class GameObject;

// The scene's root objects, in file order.
std::vector<GameObject*> BuildScene(const SceneDef& scene, World& world);

// A copy of the template's tree; the root keeps the template's local pose, as a child of
// `parent` when given. Returns the root (nullptr for an empty template).
GameObject* BuildTemplate(const Template& source, World& world, Transform* parent = nullptr);

}  // namespace df
