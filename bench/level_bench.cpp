// What one frame of a shipped level costs with everything the game's world runs: the referee and HUD,
// the player walking on physics into the walls, the navigation service and the UI layout the presenter
// asks for. Drawing is left out (it is the GPU's and the driver's).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/content_library.h"
#include "engine/input.h"
#include "engine/nav/nav_mesh_service.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/ui.h"
#include "engine/world.h"

namespace sd {
namespace {

void BM_LevelFrame(benchmark::State& state) {
  World world;
  world.content().setRoot(SMASHDOWN_SOURCE_CONTENT);
  PhysicsWorld::install(world);
  // A cache of its own, so the run neither reads nor fills the user's.
  const std::filesystem::path cache = std::filesystem::temp_directory_path() / "smashdown-bench-nav";
  NavMeshService::install(world).setCacheFolder(cache);
  // Free play: a timed level would end after five minutes of the benchmark's frames.
  world.prefs().set("Map", 0);
  world.prefs().set("Level", 3);
  world.prefs().set("FREEMODE", 1);
  if (!world.loadSceneNow("dust")) {
    state.SkipWithError("the level scene 'dust' did not load");
    return;
  }
  world.input().setAxis(InputAxis::MoveY, 1.f);
  world.input().setAxis(InputAxis::LookX, 0.3f);
  for (int i = 0; i < 120; ++i) world.step(1.f / 60.f);
  for (auto _ : state) {
    world.step(1.f / 60.f);
    benchmark::DoNotOptimize(world.ui().layout().size());
  }
  std::error_code ec;
  std::filesystem::remove_all(cache, ec);
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sd
