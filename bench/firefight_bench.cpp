// The frame of a firefight: two hundred zombies of the survival arena packed round the player, hunting
// and striking at it, while the player fires the MP5 without pause through the controls into them (shots
// from the view, hits on hit zones, impact effects, marks and sounds) and thirty zombies shot dead at the
// end of the warm-up settle as ragdolls; no drawing. Reports the mean and the 99th percentile of the frame
// time over a fixed run of frames, and what the fight held at its end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "../tests/support/firefight_arena.h"
#include "short_run.h"

// One measured frame, by name, so that callgrind can count these frames alone
// (valgrind --tool=callgrind --toggle-collect=smashdown_firefight_frame smashdown_bench
// --benchmark_filter=Firefight).
extern "C" __attribute__((noinline)) void smashdown_firefight_frame(sd::test::FirefightArena* fight) {
  fight->frame();
}

namespace sd {
namespace {

void BM_FirefightFrame(benchmark::State& state) {
  test::FirefightArena fight(SMASHDOWN_SOURCE_CONTENT);
  if (!fight.ready()) {
    state.SkipWithError(fight.problem().c_str());
    return;
  }
  fight.warmUp();
  const long shotsBefore = fight.shotsFired();
  const int ragdolls = fight.ragdolls();
  std::vector<double> micros;
  micros.reserve(4096);
  int mostStriking = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    smashdown_firefight_frame(&fight);
    const auto end = std::chrono::steady_clock::now();
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    state.PauseTiming();
    mostStriking = std::max(mostStriking, fight.striking());
    state.ResumeTiming();
  }
  std::sort(micros.begin(), micros.end());
  double sum = 0;
  for (double m : micros) sum += m;
  const std::size_t p99 = std::min(micros.size() - 1, static_cast<std::size_t>(micros.size() * 0.99));
  state.counters["mean_us"] = sum / static_cast<double>(micros.size());
  state.counters["p50_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[p99];
  state.counters["max_us"] = micros.back();
  state.counters["hunting"] = fight.hunting();
  state.counters["seeing"] = fight.engaged();
  state.counters["most_striking"] = mostStriking;
  state.counters["shots"] = static_cast<double>(fight.shotsFired() - shotsBefore);
  state.counters["ragdolls"] = ragdolls;
}
BENCHMARK(BM_FirefightFrame)->Iterations(bench::scaled(600, 10))->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sd
