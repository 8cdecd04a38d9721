#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "engine/content_library.h"
#include "engine/world.h"

namespace sd::test {

// A world running one of the shipped level scenes, with the keys a menu would have written.
inline void openLevel(World& world, std::initializer_list<std::pair<const char*, int>> keys,
                      const std::string& scene = "dust") {
  for (const auto& [key, value] : keys) world.prefs().set(key, value);
  world.content().setRoot(SMASHDOWN_SOURCE_CONTENT);
  ASSERT_TRUE(world.loadSceneNow(scene)) << "the level scene " << scene << " did not load";
}

inline constexpr float kFrame = 1.f / 60.f;

inline void runFrames(World& world, int frames) {
  for (int i = 0; i < frames; ++i) world.step(kFrame);
}

}  // namespace sd::test
