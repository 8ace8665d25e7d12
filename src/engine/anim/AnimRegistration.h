#pragma once
// Registration of the animation module with the component registry, and the field codec that
// lets scene files name a controller:
//
//   {"class": "Animator", "fields": {"controller": "anim/machine.json"}}
//
// The controller is loaded (once, cached) and checked while the scene file is parsed, on
// whatever thread parses it; a missing or broken controller fails that parse with a FieldError
// whose message carries the controller's own error line (its file, path and field), so the
// scene loader reports both places at once. null leaves the Animator without a controller.

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimatorController.h"
#include "engine/scene/Assets.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/Registry.h"

namespace df {

// Registers Animator (field "controller", late execution order). Call once at start-up, on
// the main thread, before loading scenes.
void RegisterAnimComponents();

template <>
struct FieldCodec<AnimatorControllerPtr> {
  static std::string TypeName() { return "animator controller"; }
  static codec::Apply<AnimatorControllerPtr> Parse(
      const nlohmann::json& j, ParseContext& /*ctx*/) {
    AnimatorControllerPtr loaded;
    if (!j.is_null()) {
      if (!j.is_string() || j.get_ref<const std::string&>().empty()) {
        throw FieldError("expected the asset path of a controller file, got " + codec::Describe(j));
      }
      try {
        loaded = AnimatorController::Load(j.get<std::string>());
      } catch (const AssetPathError& e) {
        throw FieldError("controller " + e.message);
      } catch (const LoadError& e) {
        throw FieldError(e.what());
      }
    }
    return [loaded](AnimatorControllerPtr& field, const ResolveContext&) { field = loaded; };
  }
};

}  // namespace df
