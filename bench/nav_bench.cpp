// Cost of navigation: one crowd update per frame for 50, 200 and 1000 walking agents (reported per
// agent), and baking a 100 m × 100 m level with 150 crates, cold and from the disk cache.
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh_service.h"
#include "engine/nav/nav_static.h"
#include "engine/physics/box_shape.h"
#include "engine/world.h"

namespace sd {
namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.f / 60.f;

// A 100 m × 100 m floor with 150 crates of 1–3 m standing on it in a loose grid.
void buildLevel(World& world) {
  SceneObject& floor = world.createObject("Floor");
  floor.placement().setPosition({0, -0.1f, 0});
  floor.add<BoxShape>().size = {100, 0.2f, 100};
  floor.add<NavStatic>().blocks = false;
  std::mt19937 random(11);
  std::uniform_real_distribution<float> size(1.f, 3.f);
  std::uniform_real_distribution<float> jitter(-2.f, 2.f);
  for (int i = 0; i < 150; ++i) {
    SceneObject& crate = world.createObject("Crate " + std::to_string(i));
    const glm::vec3 extent(size(random), size(random), size(random));
    const float x = -45.f + 7.5f * static_cast<float>(i % 13) + jitter(random);
    const float z = -45.f + 7.5f * static_cast<float>(i / 13) + jitter(random);
    crate.placement().setPosition({x, extent.y * 0.5f, z});
    crate.add<BoxShape>().size = extent;
    crate.add<NavStatic>().walkable = false;
  }
}

struct TempFolder {
  fs::path path;
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "smashdown-nav-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

// --- crowd update ----------------------------------------------------------------------------------------

// One level and one crowd per agent count, kept for the whole run: agents need many frames before all
// of them have a path (the crowd plans a few per update), and that warm-up is paid once.
struct Crowd {
  World world;
  NavMeshService& nav = NavMeshService::install(world);
  std::vector<NavAgent*> agents;
  std::vector<glm::vec3> targets;
  std::size_t nextTarget = 0;

  explicit Crowd(int count) {
    nav.setCacheFolder({});
    buildLevel(world);
    nav.bakeNow();
    std::mt19937 random(static_cast<unsigned>(count));
    std::uniform_real_distribution<float> across(-48.f, 48.f);
    for (int i = 0; i < 4096; ++i) {
      glm::vec3 p;
      if (nav.samplePosition({across(random), 0, across(random)}, 1.f, p)) targets.push_back(p);
    }
    for (int i = 0; agents.size() < static_cast<std::size_t>(count) && i < count * 4; ++i) {
      SceneObject& o = world.createObject("Agent " + std::to_string(i));
      o.placement().setPosition(targets[static_cast<std::size_t>(i) % targets.size()]);
      NavAgent& a = o.add<NavAgent>();
      a.radius = 0.4f;
      if (!a.isOnNavMesh()) continue;
      agents.push_back(&a);
      retarget(a);
    }
    // Until (nearly) every agent walks: the per-agent cost is that of a moving crowd.
    for (int frame = 0; frame < 400 && walking() < agents.size() * 95 / 100; ++frame) update();
  }
  void retarget(NavAgent& a) {
    // A destination 10–20 m away: NPCs chase or patrol nearby, they do not cross the level.
    const glm::vec3 here = a.object().placement().position();
    for (int tries = 0; tries < 8; ++tries) {
      const glm::vec3& t = targets[nextTarget++ % targets.size()];
      const float d = glm::distance(t, here);
      if (d > 10.f && d < 20.f) {
        a.setDestination(t);
        return;
      }
    }
    a.setDestination(targets[nextTarget++ % targets.size()]);
  }
  std::size_t walking() const {
    std::size_t n = 0;
    for (const NavAgent* a : agents) n += a->hasPath() ? 1 : 0;
    return n;
  }
  void update() {
    nav.update(kFrame);
    for (NavAgent* a : agents)
      if (!a->hasPath() && !a->pathPending()) retarget(*a);
  }
};

Crowd& crowdOf(int count) {
  static std::map<int, std::unique_ptr<Crowd>> crowds;
  auto& slot = crowds[count];
  if (!slot) slot = std::make_unique<Crowd>(count);
  return *slot;
}

void BM_NavCrowdUpdate(benchmark::State& state) {
  Crowd& crowd = crowdOf(static_cast<int>(state.range(0)));
  for (auto _ : state) crowd.update();
  const auto agents = static_cast<double>(crowd.agents.size());
  state.counters["agents"] = agents;
  state.counters["walking"] = static_cast<double>(crowd.walking());
  // Seconds per agent and frame.
  state.counters["per_agent"] =
      benchmark::Counter(agents, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NavCrowdUpdate)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

// --- bake ------------------------------------------------------------------------------------------------

void BM_NavBake100m(benchmark::State& state, bool cached) {
  TempFolder folder;
  World world;
  NavMeshService& nav = NavMeshService::install(world);
  nav.setCacheFolder(cached ? folder.path : fs::path());
  buildLevel(world);
  if (cached && !nav.bakeNow()) state.SkipWithError("the level did not bake");
  for (auto _ : state) {
    if (!nav.bakeNow()) {
      state.SkipWithError("the level did not bake");
      break;
    }
    if (nav.lastBakeFromCache() != cached) {
      state.SkipWithError(cached ? "the bake did not come from the cache" : "the cold bake used a cache");
      break;
    }
  }
}
BENCHMARK_CAPTURE(BM_NavBake100m, cold, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NavBake100m, cached, true)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sd
