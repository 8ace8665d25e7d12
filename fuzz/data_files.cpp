// Fuzzes every reader of the game's data files: scene and template files (parsed and built
// into a World, so the field setters of engine and game classes run too), template and level
// files (path layouts included, copied into a World), animator controllers, path files, pointer
// timelines and skin files. Bad input must end in a LoadError; anything else (another
// exception, a crash, a sanitizer report) is a bug. The first byte picks the reader.
//
// The readers run against a private copy of the shipped assets, so that templates, skins and
// textures named by an input resolve as in the game, and a skin input is read as a real file.
// Seed the corpus from the shipped files with fuzz/seed_corpus.py.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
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
#include "game/GameRegistration.h"

namespace {

namespace fs = std::filesystem;

// The asset folder copy of this process; removed at exit.
fs::path gAssets;

void RemoveAssets() {
  std::error_code ec;
  fs::remove_all(gAssets, ec);
}

bool Setup() {
  df::Log::SetStderrLevel(df::LogLevel::Silent);  // errors are expected
  gAssets = fs::temp_directory_path() / ("df-fuzz-assets-" + std::to_string(::getpid()));
  fs::remove_all(gAssets);
  fs::copy(DF_ASSETS_DIR, gAssets, fs::copy_options::recursive);
  std::atexit(RemoveAssets);
  df::Assets::SetRoot(gAssets);
  df::RegisterPhysicsComponents();
  df::RegisterAnimComponents();
  df::RegisterRenderComponents();
  df::RegisterServiceComponents();
  df::RegisterUiComponents();
  df::game::RegisterGameComponents();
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

// A skin file is only ever read through a scene that names it: write the input as the file
// and build a scene whose SkinManager lists it.
void LoadSkin(const std::string& text) {
  {
    std::ofstream out(gAssets / "skins" / "fuzz.json", std::ios::binary | std::ios::trunc);
    out << text;
  }
  BuildAndRun(*df::ParseSceneFile(
      R"({"objects": [{"name": "Skins", "components": [{"class": "SkinManager",)"
      R"( "fields": {"skins": ["skins/fuzz.json"]}}]}]})",
      "scenes/fuzz.json"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = Setup();
  (void)ready;
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    switch (data[0] % 6) {
      case 0: BuildAndRun(*df::ParseSceneFile(text, "scenes/fuzz.json")); break;
      case 1: (void)df::AnimatorController::Parse(text, "anim/fuzz.json"); break;
      case 2: (void)df::PathFile::FromText(text, "path/fuzz.json"); break;
      case 3: InstantiateOnce(df::ParseTemplateFile(text, "levels/fuzz.json")); break;
      case 4: (void)df::ScriptedInput::FromText(text, "fuzz.jsonl"); break;
      default: LoadSkin(text); break;
    }
  } catch (const df::LoadError&) {
  }
  return 0;
}
