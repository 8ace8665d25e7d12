// Fuzzes every reader of the game's data files: scene and template files (parsed and built
// into a World, so the field setters run too), template files (path layouts included, copied
// into a World), animator controllers, path files and pointer timelines. Bad input must end in a LoadError; anything else (another exception, a crash, a
// sanitizer report) is a bug. The first byte picks the reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/anim/AnimRegistration.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderRegistration.h"
#include "engine/scene/Assets.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/Template.h"
#include "engine/services/PathFile.h"
#include "engine/services/ServiceRegistration.h"
#include "engine/ui/UiRegistration.h"

namespace {

bool Setup() {
  df::Log::SetStderrLevel(df::LogLevel::Silent);  // errors are expected
  df::Assets::SetRoot(DF_ASSETS_DIR);
  df::RegisterPhysicsComponents();
  df::RegisterAnimComponents();
  df::RegisterRenderComponents();
  df::RegisterServiceComponents();
  df::RegisterUiComponents();
  return true;
}

void BuildAndRun(const df::SceneDef& scene) {
  df::World world;
  df::Engine engine(world);
  df::PhysicsWorld physics;
  physics.Attach(engine);
  df::BuildScene(scene, world);
  for (int i = 0; i < 3; ++i) engine.RunFrame(1.0f / 60);
}

void InstantiateOnce(const df::Template& t) {
  df::World world;
  df::World::SetCurrent(&world);
  df::Engine engine(world);
  (void)df::Instantiate(t);
  engine.RunFrame(1.0f / 60);
  world.Clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = Setup();
  (void)ready;
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    switch (data[0] % 5) {
      case 0: BuildAndRun(*df::ParseSceneFile(text, "scenes/fuzz.json")); break;
      case 1: (void)df::AnimatorController::Parse(text, "anim/fuzz.json"); break;
      case 2: (void)df::PathFile::FromText(text, "path/fuzz.json"); break;
      case 3: InstantiateOnce(df::ParseTemplateFile(text, "levels/fuzz.json")); break;
      default: (void)df::ScriptedInput::FromText(text, "fuzz.jsonl"); break;
    }
  } catch (const df::LoadError&) {
  }
  return 0;
}
