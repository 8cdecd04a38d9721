#pragma once

// CI's `bench.short` only proves that every benchmark builds and runs, in the sanitizer build too, where a
// frame costs ten to fifty times more. With SMASHDOWN_BENCH_SHORT set (to anything but "0") the fixed runs
// shrink: iterations, warm-up frames, crowd sizes and game seconds. Figures from a short run mean nothing;
// the real ones come from a full run without the variable.
//
// It is an environment variable, not a flag, because benchmarks fix their iterations and arguments while
// they register, in static initialisers, before main() has seen the command line.

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace sd::bench {

inline bool shortRun() {
  static const bool on = [] {
    const char* value = std::getenv("SMASHDOWN_BENCH_SHORT");
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
  }();
  return on;
}

// `full` in a real run, at most `inShortRun` in a short one (counts of frames, iterations, NPCs).
inline int scaled(int full, int inShortRun) {
  return shortRun() ? std::min(full, inShortRun) : full;
}

}  // namespace sd::bench
