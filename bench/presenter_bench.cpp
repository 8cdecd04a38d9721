// What the desktop presenter costs per frame on this machine's OpenGL (Mesa's software renderer under a
// virtual display): the "dust" level drawn at 1280×720 per graphics preset, quiet and in a firefight with
// blasts, impacts and bullet marks, seen from the west end of the back yard looking east along it. Frames are
// unpaced (no vsync) and include the world's step and the buffer swap, so the rate is what a player would
// see. Needs a display: run under
//   xvfb-run -a -s "-screen 0 1280x720x24" build/release/smashdown_bench --benchmark_filter=Presenter
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/desktop/desktop_presenter.h"
#include "app/desktop/desktop_window.h"
#include "app/desktop/png_image.h"
#include "engine/content_library.h"
#include "engine/fx/decal_pool.h"
#include "engine/fx/particle_emitter.h"
#include "engine/input.h"
#include "engine/nav/nav_mesh_service.h"
#include "engine/physics/physics_world.h"
#include "engine/placement.h"
#include "engine/type_registry.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "player/move_player_and_camera.h"

// Every heap allocation of the process goes through these three while the benchmark runs, the OpenGL
// driver's included (it calls the C allocator, not operator new), so a frame's driver allocations can be
// counted. Sanitizer builds keep their own allocator.
#if !defined(__SANITIZE_ADDRESS__)
namespace {
std::atomic<std::uint64_t> gHeapAllocations{0}, gHeapBytes{0};
}  // namespace
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* malloc(std::size_t bytes) {
  gHeapAllocations.fetch_add(1, std::memory_order_relaxed);
  gHeapBytes.fetch_add(bytes, std::memory_order_relaxed);
  return __libc_malloc(bytes);
}
void* calloc(std::size_t count, std::size_t bytes) {
  gHeapAllocations.fetch_add(1, std::memory_order_relaxed);
  gHeapBytes.fetch_add(count * bytes, std::memory_order_relaxed);
  return __libc_calloc(count, bytes);
}
void* realloc(void* p, std::size_t bytes) {
  gHeapAllocations.fetch_add(1, std::memory_order_relaxed);
  gHeapBytes.fetch_add(bytes, std::memory_order_relaxed);
  return __libc_realloc(p, bytes);
}
}
#define SMASHDOWN_COUNTS_HEAP 1
#endif

namespace sd {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

std::uint64_t heapAllocations() {
#ifdef SMASHDOWN_COUNTS_HEAP
  return gHeapAllocations.load(std::memory_order_relaxed);
#else
  return 0;
#endif
}
std::uint64_t heapBytes() {
#ifdef SMASHDOWN_COUNTS_HEAP
  return gHeapBytes.load(std::memory_order_relaxed);
#else
  return 0;
#endif
}

// A running gunfight in front of the camera: pooled impact effects moved from hit to hit with a mark at
// each, a blast every second, and smoke plumes that keep going.
class BenchFirefight : public Component {
 public:
  static void describe(TypeInfo<BenchFirefight>&) {}
  std::vector<Ref<SceneObject>> impacts;
  std::vector<Ref<SceneObject>> blasts;
  Ref<SceneObject> wall;
  float shotClock = 0.f, blastClock = 0.f;
  int shot = 0, blast = 0;

  void onFrame() override {
    shotClock += time().deltaTime();
    blastClock += time().deltaTime();
    // Ten shots a second from two guns.
    while (shotClock >= 0.05f && !impacts.empty()) {
      shotClock -= 0.05f;
      SceneObject* fx = impacts[static_cast<std::size_t>(shot) % impacts.size()].get();
      const float x = random().range(-14.f, -2.f), y = random().range(0.3f, 3.5f);
      const glm::vec3 point{x, y, -24.5f};
      if (fx) {
        fx->setActive(false);
        fx->placement().setPosition(point);
        fx->placement().setRotation(lookRotation({0, 0, 1}));
        fx->setActive(true);
      }
      if (SceneObject* w = wall.get())
        DecalPool::of(world()).place(*w, point, {0, 0, 1}, "bullet", {0.15f, 0.13f, 0.1f, 1}, 0.09f);
      ++shot;
    }
    if (blastClock >= 1.f && !blasts.empty()) {
      blastClock -= 1.f;
      if (SceneObject* fx = blasts[static_cast<std::size_t>(blast++) % blasts.size()].get()) {
        fx->setActive(false);
        fx->placement().setPosition({random().range(-12.f, 8.f), 0.2f, random().range(-23.f, -19.f)});
        fx->placement().setRotation(lookRotation({0, 1, 0}));
        fx->setActive(true);
      }
    }
  }
};
SD_REGISTER_COMPONENT(BenchFirefight);

double cpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
double processCpuSeconds() {
  return cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
}
double threadCpuSeconds() {
  return cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
}

struct SdlVideo {
  bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  ~SdlVideo() {
    if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

void addFirefight(World& world) {
  SceneObject& director = world.createObject("Firefight");
  auto& fight = director.add<BenchFirefight>();
  fight.wall = Ref<SceneObject>(world.findPath("/Geometry/WallNorth"));
  const char* impacts[] = {"fx_sparks", "fx_dust", "fx_splinters", "fx_blood", "fx_glass"};
  for (int copy = 0; copy < 4; ++copy)
    for (const char* name : impacts)
      if (SceneObject* model = world.content().templateObject(name)) {
        SceneObject& fx = world.instantiate(*model);
        fx.setActive(false);
        fight.impacts.emplace_back(fx);
      }
  for (int copy = 0; copy < 3; ++copy)
    if (SceneObject* model = world.content().templateObject("fx_blast")) {
      SceneObject& fx = world.instantiate(*model);
      fx.setActive(false);
      fight.blasts.emplace_back(fx);
    }
  if (SceneObject* model = world.content().templateObject("fx_smoke"))
    for (const float x : {-10.f, 9.f}) world.instantiate(*model, {x, 0.f, -20.f}, lookRotation({0, 1, 0}));
}

// The player starts at a random corner of the level; every case looks from one spot instead, the west end
// of the back yard facing east: the yard wall with the fight's marks on the left, the house on the right.
void standAtViewpoint(World& world) {
  if (auto* mover = world.findComponent<MovePlayerAndCamera>())
    mover->MovePlayer({-22.f, 1.f, -20.5f}, 90.f, 0.f);
}

void BM_PresenterFrame(benchmark::State& state) {
  const int preset = static_cast<int>(state.range(0));
  const bool firefight = state.range(1) != 0;
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display (run under xvfb-run)");
    return;
  }
  SdlVideo video;
  if (!video.ok) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  World world;
  world.content().setRoot(SMASHDOWN_SOURCE_CONTENT);
  PhysicsWorld::install(world);
  const std::filesystem::path cache = std::filesystem::temp_directory_path() / "smashdown-bench-nav";
  NavMeshService::install(world).setCacheFolder(cache);
  world.prefs().set("Map", 0);
  world.prefs().set("Level", 3);
  world.prefs().set("FREEMODE", 1);
  world.screen() = {kWidth, kHeight};
  DesktopWindow window;
  DesktopPresenter presenter;
  std::string error;
  if (!window.open("Smashdown bench", kWidth, kHeight, error) || !presenter.init(world, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  SDL_GL_SetSwapInterval(0);  // unpaced
  if (!world.loadSceneNow("dust")) {
    state.SkipWithError("the level scene 'dust' did not load");
    return;
  }
  world.quality().setLevel(preset);
  if (firefight) addFirefight(world);
  int width = 0, height = 0;
  window.drawableSize(width, height);
  world.screen() = {width, height};
  // The main thread's own time in the world step and in handing the frame to the driver, apart from
  // the swap (where it waits for the rasterising threads).
  // Heap allocations (the driver's included) while the frame is drawn and swapped, apart from the step.
  double stepSeconds = 0.0, submitSeconds = 0.0;
  std::uint64_t drawAllocations = 0, drawBytes = 0;
  auto frame = [&] {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    const double t0 = threadCpuSeconds();
    world.step(1.f / 60.f);
    const double t1 = threadCpuSeconds();
    const std::uint64_t allocations = heapAllocations(), bytes = heapBytes();
    presenter.draw(world, world.ui().layout(), width, height, -1.f, -1.f);
    const double t2 = threadCpuSeconds();
    window.swap();
    drawAllocations += heapAllocations() - allocations;
    drawBytes += heapBytes() - bytes;
    stepSeconds += t1 - t0;
    submitSeconds += t2 - t1;
  };
  // Warm up: the level has placed the player after a second; the fight reaches its steady state.
  for (int i = 0; i < 90; ++i) frame();
  standAtViewpoint(world);
  for (int i = 0; i < 120; ++i) frame();
  // SMASHDOWN_BENCH_SHOTS=FOLDER keeps a picture of each case after its warm-up: the same
  // frame on every run, to look at what is measured and to compare pictures between builds.
  if (const char* shots = std::getenv("SMASHDOWN_BENCH_SHOTS")) {
    presenter.draw(world, world.ui().layout(), width, height, -1.f, -1.f);
    PngImage picture;
    window.readPixels(picture);
    const std::string path = std::string(shots) + "/presenter-" + std::to_string(preset) +
                             (firefight ? "-firefight" : "-quiet") + ".png";
    std::string writeError;
    if (!picture.write(path, writeError)) state.SkipWithError(writeError.c_str());
  }
  const double cpuStart = processCpuSeconds();
  stepSeconds = submitSeconds = 0.0;
  drawAllocations = drawBytes = 0;
  for (auto _ : state) frame();
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // The driver rasterises on threads of its own: their work counts too, and unlike the wall clock it
  // hardly moves when other programs load the machine.
  state.counters["cpu_ms"] = (processCpuSeconds() - cpuStart) * 1000.0 /
                             static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  const double frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["step_ms"] = stepSeconds * 1000.0 / frames;
  state.counters["submit_ms"] = submitSeconds * 1000.0 / frames;
  const SceneRenderer::Stats& drawn = presenter.sceneStats();
  state.counters["meshes"] = static_cast<double>(drawn.meshViews);
  state.counters["culled"] = static_cast<double>(drawn.culled);
  state.counters["draw_calls"] = static_cast<double>(drawn.drawCalls);
#ifdef SMASHDOWN_COUNTS_HEAP
  state.counters["draw_allocs"] = static_cast<double>(drawAllocations) / frames;
  state.counters["draw_heap_kb"] = static_cast<double>(drawBytes) / 1024.0 / frames;
#endif
  state.SetLabel(std::string(QualitySettings::kPresets[static_cast<std::size_t>(preset)].name) +
                 (firefight ? ", firefight" : ", quiet"));
  std::error_code ec;
  std::filesystem::remove_all(cache, ec);
}
BENCHMARK(BM_PresenterFrame)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace sd
