// The frame of a survival-like fight: a 100 m × 100 m level with cover and hostile zombies all engaged
// with the player (senses, target choice, routines, navigation, physics of their hit zones, animation;
// no drawing). Reports the mean and the 99th percentile of the frame time over a fixed run of frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "../tests/support/survival_arena.h"
#include "short_run.h"

namespace sd {
namespace {

constexpr int kWarmUpFrames = 300;  // the crowd closes in and settles round the player

void BM_SurvivalFrame(benchmark::State& state) {
  const int npcs = static_cast<int>(state.range(0));
  test::SurvivalArena arena(npcs, SMASHDOWN_SOURCE_CONTENT);
  if (!arena.ready()) {
    state.SkipWithError("the arena did not build");
    return;
  }
  arena.frames(bench::scaled(kWarmUpFrames, 30));
  std::vector<double> micros;
  micros.reserve(4096);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    arena.frame();
    const auto end = std::chrono::steady_clock::now();
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  std::sort(micros.begin(), micros.end());
  double sum = 0;
  for (double m : micros) sum += m;
  const std::size_t p99 = std::min(micros.size() - 1, static_cast<std::size_t>(micros.size() * 0.99));
  state.counters["mean_us"] = sum / static_cast<double>(micros.size());
  state.counters["p99_us"] = micros[p99];
  state.counters["engaged"] = arena.engaged();
}
BENCHMARK(BM_SurvivalFrame)
    ->Arg(200)
    ->Arg(1000)
    ->Iterations(bench::scaled(600, 10))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sd
