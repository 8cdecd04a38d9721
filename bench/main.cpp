#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../tests/support/survival_arena.h"

// The fixed replay that scripts/callgrind-replay measures: only the frames run inside this function are
// counted (callgrind's --toggle-collect names it), not the building, baking and warm-up before them.
extern "C" __attribute__((noinline)) void smashdown_replay_frames(sd::test::SurvivalArena* arena,
                                                                  int frames) {
  arena->frames(frames);
}

namespace {

// --replay NPCS FRAMES: build the arena, warm it up, then run FRAMES frames of it.
int replay(int npcs, int frames) {
  sd::test::SurvivalArena arena(npcs, SMASHDOWN_SOURCE_CONTENT);
  if (!arena.ready()) {
    std::fprintf(stderr, "smashdown_bench: the arena did not build\n");
    return 2;
  }
  arena.frames(300);
  smashdown_replay_frames(&arena, frames);
  std::printf("replayed %d frames of %d zombies (%d engaged at the end)\n", frames, arena.spawned(),
              arena.engaged());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--replay") == 0) {
    const int npcs = argc >= 3 ? std::atoi(argv[2]) : 200;
    const int frames = argc >= 4 ? std::atoi(argv[3]) : 60;
    if (npcs <= 0 || frames <= 0) {
      std::fprintf(stderr, "usage: smashdown_bench --replay NPCS FRAMES (both above 0)\n");
      return 2;
    }
    return replay(npcs, frames);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
