// The leg sculpt: Fat_Leg makes its mesh sculptable through a deformer and a curve sculpt, a
// scene's sculpt settings reshape the drawn leg, and the debug companion logs the X offset axis.
#include "game/dude/Fat_Leg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/CurveSculptModifier.h"
#include "engine/services/MeshDeformer.h"
#include "tests/game/TraceTestKit.h"
#include "game/dude/Test_Sculpt_Dude.h"

namespace df::game {
namespace {

class FatLegTest : public ::testing::Test {
 protected:
  FatLegTest() {
    Log::SetStderrLevel(LogLevel::Silent);
    World::SetCurrent(&world);
  }
  ~FatLegTest() override {
    Trace::Close();
    world.Clear();
    if (!tracePath.empty()) std::filesystem::remove(tracePath);
  }
  GameObject* Leg() {
    GameObject* leg = world.CreateObject("thin_leg");
    leg->AddComponent<MeshRenderer>()->mesh = Mesh::Primitive(MeshKind::Cylinder);
    return leg;
  }
  std::vector<std::string> LogLines() {
    return test::TraceLogMessages(tracePath);
  }
  World world;
  Engine engine{world};
  std::string tracePath;
};

TEST_F(FatLegTest, CreationAddsADeformerOnceAndASculptThatShapesTheDrawnLeg) {
  GameObject* leg = Leg();
  leg->AddComponent<MeshDeformer>();  // already there: not added twice
  auto* fat = leg->AddComponent<Fat_Leg>();
  std::vector<MeshDeformer*> deformers;
  leg->GetComponents(deformers);
  EXPECT_EQ(deformers.size(), 1u);
  ASSERT_TRUE(fat->sculpt);
  EXPECT_EQ(fat->sculpt.Get(), leg->GetComponent<CurveSculptModifier>());

  auto* renderer = leg->GetComponent<MeshRenderer>();
  engine.RunFrame(1.0f / 60);
  EXPECT_EQ(renderer->mesh, Mesh::Primitive(MeshKind::Cylinder)) << "the default sculpt";

  // A thigh: the upper half swells by 0.2 on each side.
  fat->sculpt->sculptFromCentre = true;
  fat->sculpt->xOffsetCurve = {{0.5f, 0}, {0.75f, 0.2f}};
  engine.RunFrame(1.0f / 60);
  EXPECT_NEAR(renderer->mesh->boundsMax.x, 0.7f, 1e-4f);
  EXPECT_NEAR(renderer->mesh->boundsMin.x, -0.7f, 1e-4f);
  EXPECT_NEAR(renderer->mesh->boundsMax.y, 1.0f, 1e-4f) << "the length is kept";
}

TEST_F(FatLegTest, TheDebugCompanionLogsTheXOffsetAxisThreeTimes) {
  tracePath = (std::filesystem::temp_directory_path() /
               ("sculpt_trace_" + std::to_string(::getpid()) + ".jsonl"))
                  .string();
  ASSERT_TRUE(Trace::Open(tracePath));
  GameObject* leg = Leg();
  leg->AddComponent<Test_Sculpt_Dude>();  // before the sculpt exists: it reads at Start
  leg->AddComponent<Fat_Leg>()->sculpt->xOffsetAxis = MeshAxis::Z;
  world.CreateObject("bare")->AddComponent<Test_Sculpt_Dude>();  // no sculpt: nothing
  engine.RunFrame(1.0f / 60);
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"Z", "Z", "Z"}));
}

}  // namespace
}  // namespace df::game
