#pragma once
// A small level for the dude's tests: a World with its Engine and a PhysicsWorld wired the way
// the app wires them, a hub with GameManager and PanelManager (HUD shown, game-over panel
// hidden) and a run camera, and a dude built in code: Player on an upright capsule body
// (origin at the capsule's centre, gravity off as the scene sets it), five animators with the
// dude's parameters, a renderer for every named piece, attachment points, letter textures and
// small spawn templates. Builders for ground and tagged volumes, and a trace reader.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimRegistration.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/FollowCamera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderRegistration.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneFile.h"
#include "engine/store/Prefs.h"
#include "game/GameRegistration.h"
#include "tests/EngineHost.h"
#include "tests/game/TraceTestKit.h"
#include "game/dude/Player.h"
#include "game/flow/GameManager.h"
#include "game/flow/PanelManager.h"

namespace df::game::test {

constexpr float kFrame = 1.0f / 60;

inline void RegisterEverything() {
  static const bool once = [] {
    RegisterPhysicsComponents();
    RegisterAnimComponents();
    RegisterRenderComponents();
    RegisterGameComponents();
    return true;
  }();
  (void)once;
}

// Every animation parameter the game sets on the dude, as the dude's controllers declare them.
inline const char* const kDudeParameters = R"({
  "parameters": [
    {"name": "start", "type": "bool"}, {"name": "stand", "type": "bool", "default": true},
    {"name": "air", "type": "bool"}, {"name": "hang", "type": "trigger"},
    {"name": "hang_stop", "type": "bool"}, {"name": "crawl", "type": "bool"},
    {"name": "die", "type": "bool"}, {"name": "happy", "type": "trigger"},
    {"name": "sad", "type": "trigger"}, {"name": "zagwar", "type": "bool"},
    {"name": "stand_crawl", "type": "bool"}
  ],
  "states": [{"name": "Idle", "loop": true}]
})";

class DudeTest : public ::testing::Test, protected df::test::EngineHost {
 protected:
  DudeTest() {
    Log::SetStderrLevel(LogLevel::Silent);
    RegisterEverything();
    BuildHub();
    BuildDude();
  }
  ~DudeTest() override {
    Trace::Close();
    world.Clear();
    if (!tracePath.empty()) std::filesystem::remove(tracePath);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(kFrame);
  }
  // Frames of exactly one physics step each.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(Time::kFixedStep);
  }
  // Runs frames until `seconds` of game time have passed since now.
  void Seconds(double seconds) {
    const double until = Time::frameTime() + seconds - 1e-6;
    while (Time::frameTime() < until) engine.RunFrame(kFrame);
  }

  GameObject* Ground(Vec3 center = {0, -0.5f, 0}, Vec3 size = {40, 1, 40}, const char* tag = "Ground") {
    GameObject* go = world.CreateObject(tag);
    go->tag = tag;
    go->transform().SetPosition(center);
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
  }
  // A trigger volume with `tag` around `center`.
  GameObject* Volume(const std::string& tag, Vec3 center, Vec3 size = {4, 4, 1}) {
    GameObject* go = world.CreateObject(tag);
    go->tag = tag;
    go->transform().SetPosition(center);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(true);
    return go;
  }
  // Puts the dude into a volume of `tag` and runs one physics step, so the entry is handled.
  GameObject* Enter(const std::string& tag) {
    GameObject* v = Volume(tag, dude->transform().position());
    Steps(1);
    return v;
  }

  // Records the trace into a file of this test's own; read it with TraceEvents.
  void OpenTrace() {
    tracePath = (std::filesystem::temp_directory_path() /
                 ("dude_trace_" + std::to_string(::getpid()) + ".jsonl"))
                    .string();
    ASSERT_TRUE(Trace::Open(tracePath));
  }
  // The trace's events named `ev`, as written so far.
  std::vector<nlohmann::json> TraceEvents(const std::string& ev) {
    return TraceEventsIn(tracePath, ev);
  }

  std::vector<Animator*> AllAnimators() const {
    const auto a = player->Animators();
    return {a.begin(), a.end()};
  }
  // The value of a bool or trigger on each of the five controllers.
  std::vector<bool> OnAll(std::string_view name) const {
    std::vector<bool> out;
    for (Animator* a : AllAnimators()) out.push_back(a->GetBool(name));
    return out;
  }
  static std::vector<bool> Five(bool v) { return std::vector<bool>(5, v); }

  GameManager* gm = nullptr;
  PanelManager* panels = nullptr;
  GameObject* hud = nullptr;
  GameObject* gameOver = nullptr;
  FollowCamera* camera = nullptr;
  GameObject* dude = nullptr;
  Player* player = nullptr;
  Rigidbody* rb = nullptr;
  std::vector<Animator*> animators;
  std::shared_ptr<const Texture> letterA = Texture::Solid({1, 0.5f, 0, 1});
  std::shared_ptr<const Texture> letterB = Texture::Solid({0, 0.3f, 1, 1});
  std::shared_ptr<const Texture> letterC = Texture::Solid({0, 0.8f, 0.2f, 1});
  std::shared_ptr<const Texture> pieceLook = Texture::Solid({0.5f, 0.5f, 0.5f, 1});
  std::string tracePath;

 private:
  void BuildHub() {
    World::ActivationBatch batch(world);
    hud = world.CreateObject("HUDPanel");
    gameOver = world.CreateObject("GameOverPanel");
    gameOver->SetActive(false);
    GameObject* hub = world.CreateObject("GameManager");
    panels = hub->AddComponent<PanelManager>();
    panels->hudPanel = hud;
    panels->gameOverPanel = gameOver;
    gm = hub->AddComponent<GameManager>();
    GameObject* cam = world.CreateObject("RunCamera");
    camera = cam->AddComponent<FollowCamera>();
    gm->followCamera = camera;
    batch.Close();
  }

  MeshRenderer* Piece(const char* name) {
    GameObject* go = world.CreateObject(name, &dude->transform());
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = Mesh::Primitive(MeshKind::Box);
    return r;
  }
  Transform* Point(const char* name, Vec3 local) {
    GameObject* go = world.CreateObject(name, &dude->transform());
    go->transform().SetLocalPosition(local);
    return &go->transform();
  }
  // A spawn template whose root carries a `cls` with two skins (or no component), each skin
  // wearing the template's own look.
  static Template PieceTemplate(const std::string& name, const std::string& cls, const std::string& extra = "") {
    const std::string skin = R"("components": [{"class": "MeshRenderer", "fields": {"mesh": "box", "material": {"texture": "gen:white"}}}])";
    std::string components;
    if (!cls.empty()) {
      components = R"(, "components": [{"class": ")" + cls +
                   R"(", "fields": {"skin_01": {"ref": 1}, "skin_02": {"ref": 2})" + extra + "}}]";
    }
    const std::string text = R"({"object": {"name": ")" + name + "\"" + components +
                             R"(, "children": [{"id": 1, "name": "Skin1", )" + skin +
                             R"(}, {"id": 2, "name": "Skin2", )" + skin + "}]}}";
    return ParseTemplateFile(text, name + ".json");
  }

  void BuildDude() {
    World::ActivationBatch batch(world);
    dude = world.CreateObject("Dude");
    dude->tag = "Player";
    dude->transform().SetPosition({0, 1, 0});
    rb = dude->AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->freezeRotation = true;
    dude->AddComponent<CapsuleCollider>();
    player = dude->AddComponent<Player>();
    const auto controller = AnimatorController::Parse(kDudeParameters, "dude_params.json");
    Ref<Animator>* slots[] = {&player->thin_feet_body_animator, &player->fat_feet_animator,
                              &player->muscle_feet_animator, &player->fat_hand_animator,
                              &player->muscle_hand_animator};
    for (Ref<Animator>* slot : slots) {
      auto* a = world.CreateObject("Rig", &dude->transform())->AddComponent<Animator>();
      a->controller = controller;
      *slot = a;
      animators.push_back(a);
    }
    Player& p = *player;
    for (auto [field, name] : std::initializer_list<std::pair<Ref<MeshRenderer>*, const char*>>{
             {&p.head_mesh_A_01, "HeadA1"}, {&p.head_mesh_A_02, "HeadA2"},
             {&p.head_mesh_B_01, "HeadB1"}, {&p.head_mesh_B_02, "HeadB2"},
             {&p.head_mesh_C_01, "HeadC1"}, {&p.head_mesh_C_02, "HeadC2"},
             {&p.head_mesh_D_01, "HeadD"},  {&p.none_head, "NoHead"},
             {&p.thin_hand_01, "ThinHand1"}, {&p.thin_hand_02, "ThinHand2"},
             {&p.fat_hand_01, "FatHand1"},   {&p.fat_hand_02, "FatHand2"},
             {&p.muscle_hand_01, "MuscleHand1"}, {&p.muscle_hand_02, "MuscleHand2"},
             {&p.fat_leg_01, "FatLeg1"},     {&p.fat_leg_02, "FatLeg2"},
             {&p.fat_leg_03, "FatLeg3"},     {&p.thin_leg_01, "ThinLeg1"},
             {&p.thin_leg_02, "ThinLeg2"},   {&p.muscle_leg_01, "MuscleLeg1"},
             {&p.muscle_leg_02, "MuscleLeg2"}, {&p.Body_rend_01, "Body1"},
             {&p.Body_rend_02, "Body2"},     {&p.Body_rend_Fat, "BodyFat"}}) {
      *field = Piece(name);
    }
    p.Part_Pos = Point("PartPos", {0, 0, 0.5f});
    p.Rag_Leg_Pos = Point("RagLegPos", {0, -0.5f, -1.5f});
    p.Gar_Tas_Pos = Point("GarTasPos", {0, 0.5f, -1.5f});
    p.A_texture = letterA;
    p.B_texture = letterB;
    p.C_texture = letterC;
    p.jump_force = 400.0f;
    p.Part = PieceTemplate("CutEffect", "");
    p.Rag_Leg = PieceTemplate("CutLegs", "Ragdoll_Leg");
    p.Gar_Tas = PieceTemplate("LooseArms", "Gar_Rag", R"(, "Duration": 5)");
    batch.Close();
  }
};

}  // namespace df::game::test
