// How much faster than real time the headless game runs a whole timed level: the first House level with
// every monster toggle on (zombies, robots, grannies and aliens join the props), from its first frame
// until the countdown ends it, at the game's normal frame time of 1/60 s. Loading and baking are left
// out; everything the game's world runs each frame is in. The figure that matters is `realtime_x`: game
// seconds simulated per wall-clock second (300 means a five-minute level in one second).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <system_error>

#include "engine/content_library.h"
#include "engine/nav/nav_mesh_service.h"
#include "engine/physics/physics_world.h"
#include "engine/world.h"
#include "npc/npc_registry.h"
#include "short_run.h"

// One frame of the timed level, by name, so that callgrind can count the level's frames alone
// (valgrind --tool=callgrind --toggle-collect=smashdown_timed_level_frame smashdown_bench
// --benchmark_filter=TimedLevelRealtime).
extern "C" __attribute__((noipa)) void smashdown_timed_level_frame(sd::World* world, float seconds) {
  world->step(seconds);
  // noipa and this barrier keep the function whole and the call a call: a clone specialised for the
  // frame time, or a tail jump into step(), would leave callgrind nothing to count under this name.
  asm volatile("" ::: "memory");
}

namespace sd {
namespace {

constexpr float kFrame = 1.f / 60.f;
// The countdown of level 1 is 305 s; the cap only stops a level that failed to end.
constexpr double kCapSeconds = 400.0;

void BM_TimedLevelRealtime(benchmark::State& state) {
  namespace fs = std::filesystem;
  // A cache of its own, so the run neither reads nor fills the user's.
  const fs::path cache = fs::temp_directory_path() / "smashdown-bench-realtime-nav";
  double gameSeconds = 0, wallSeconds = 0, npcFrames = 0, frames = 0;
  int levels = 0;
  for (auto _ : state) {
    state.PauseTiming();
    World world;
    world.content().setRoot(SMASHDOWN_SOURCE_CONTENT);
    PhysicsWorld::install(world);
    NavMeshService::install(world).setCacheFolder(cache);
    Prefs& prefs = world.prefs();
    prefs.set("Map", 0);
    prefs.set("Level", 1);
    for (const char* toggle : {"Easy", "Robot", "Granny", "Alien"}) prefs.set(toggle, 1);
    if (!world.loadSceneNow("dust")) {
      state.SkipWithError("the level scene 'dust' did not load");
      return;
    }
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    double simulated = 0;
    // A short run plays the level's first seconds only: it cannot reach the end of the countdown.
    const double cap = bench::shortRun() ? 5.0 : kCapSeconds;
    while (prefs.get("EndLevel") != 1 && simulated < cap) {
      smashdown_timed_level_frame(&world, kFrame);
      simulated += kFrame;
      frames += 1;
      if (const NPCRegistry* registry = NPCRegistry::find(world))
        npcFrames += static_cast<double>(registry->Npcs.size());
    }
    const auto end = std::chrono::steady_clock::now();
    state.PauseTiming();
    if (prefs.get("EndLevel") != 1 && !bench::shortRun()) {
      state.SkipWithError("the timed level did not end within 400 s of game time");
      return;
    }
    gameSeconds += simulated;
    wallSeconds += std::chrono::duration<double>(end - start).count();
    ++levels;
    state.ResumeTiming();
  }
  std::error_code ec;
  fs::remove_all(cache, ec);
  state.counters["realtime_x"] = gameSeconds / wallSeconds;
  state.counters["level_s"] = gameSeconds / levels;
  state.counters["mean_npcs"] = frames > 0 ? npcFrames / frames : 0;
}
BENCHMARK(BM_TimedLevelRealtime)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sd
