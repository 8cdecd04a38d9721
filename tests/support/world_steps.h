#pragma once

#include <string>

#include "engine/log.h"
#include "engine/world.h"

namespace sd::test {

// Steps `seconds` of real time in frames of `dt`.
inline void runSeconds(World& world, float seconds, float dt = 0.05f) {
  const int frames = static_cast<int>(seconds / dt + 0.5f);
  for (int i = 0; i < frames; ++i) world.step(dt);
}

// How many log lines of that level mention the fragment.
inline int logLinesAbout(World& world, LogLevel level, const std::string& fragment) {
  int n = 0;
  for (const auto& line : world.log().lines())
    if (line.level == level && line.text.find(fragment) != std::string::npos) ++n;
  return n;
}

}  // namespace sd::test
