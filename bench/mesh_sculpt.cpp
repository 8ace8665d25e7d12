// The leg sculpt's cost: rebuilding a sculpted mesh (a settings change) and a frame in which
// nothing changed (the deformer only checks the settings), for the built-in shapes a leg uses.
#include <benchmark/benchmark.h>

#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/CurveSculptModifier.h"
#include "engine/services/MeshDeformer.h"

namespace {

using namespace df;

struct Leg {
  World world;
  MeshDeformer* deformer = nullptr;
  CurveSculptModifier* sculpt = nullptr;
  explicit Leg(MeshKind kind) {
    GameObject* leg = world.CreateObject("Leg");
    leg->AddComponent<MeshRenderer>()->mesh = Mesh::Primitive(kind);
    deformer = leg->AddComponent<MeshDeformer>();
    sculpt = leg->AddComponent<CurveSculptModifier>();
    sculpt->sculptFromCentre = true;
    sculpt->xOffsetCurve = {{0, 0}, {0.5f, 0.1f}, {1, 0.3f}};
    sculpt->zOffsetCurve = {{0, 0}, {1, 0.2f}};
  }
};

void BM_SculptRebuild(benchmark::State& state) {
  Leg leg(static_cast<MeshKind>(state.range(0)));
  float amount = 1.0f;
  for (auto _ : state) {
    leg.sculpt->xOffsetAmount = (amount += 0.001f);  // a new setting every time
    leg.deformer->Refresh();
    benchmark::DoNotOptimize(leg.deformer->deformed());
  }
  state.SetLabel(std::to_string(leg.deformer->original()->positions.size()) + " vertices");
}
BENCHMARK(BM_SculptRebuild)
    ->Arg(static_cast<int>(MeshKind::Sphere))
    ->Arg(static_cast<int>(MeshKind::Capsule))
    ->Arg(static_cast<int>(MeshKind::Cylinder));

void BM_SculptUnchangedFrame(benchmark::State& state) {
  Leg leg(MeshKind::Sphere);
  leg.deformer->Refresh();
  for (auto _ : state) {
    leg.deformer->Refresh();
    benchmark::DoNotOptimize(leg.deformer->deformed());
  }
}
BENCHMARK(BM_SculptUnchangedFrame);

}  // namespace
