// Steady-state frames must not touch the heap: this executable counts every allocation made while a
// scene runs after its warm-up. It is a test binary of its own because it replaces operator new.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "engine/content_library.h"
#include "engine/input.h"
#include "engine/nav/nav_mesh_service.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/ui.h"
#include "engine/world.h"

#include "allocation_counter.h"

namespace sd::test {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace sd::test

using sd::test::allocations;
using sd::test::counting;

namespace sd::test {
// Every counted allocation passes through here: a debugger breakpoint on it
// (`gdb -ex 'break sd::test::countedAllocation' ...`) shows who allocated, with its size.
[[gnu::noinline]] void countedAllocation(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  asm volatile("" : : "r"(size) : "memory");
}
}  // namespace sd::test

void* operator new(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) sd::test::countedAllocation(size);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
// The library's temporary buffers (stable_sort) take the no-throw form and give it back through delete.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (counting.load(std::memory_order_relaxed)) sd::test::countedAllocation(size);
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace sd {
namespace {

struct SceneCase {
  const char* content;  // folder under the fixtures, or empty for the shipped content
  const char* scene;
  std::vector<std::pair<const char*, int>> keys;
};

long allocationsInSteadyFrames(const SceneCase& c, const std::filesystem::path& navCache) {
  World world;
  world.content().setRoot(*c.content ? std::string(SMASHDOWN_FIXTURES) + "/" + c.content
                                     : std::string(SMASHDOWN_SOURCE_CONTENT));
  // The services the game's world has: the levels collide, walk and bake their navigation.
  PhysicsWorld::install(world);
  NavMeshService::install(world).setCacheFolder(navCache);
  for (auto& [k, v] : c.keys) world.prefs().set(k, v);
  if (!world.loadSceneNow(c.scene)) return -1;
  // The player walks forward the whole time, into whatever stands in the way (menus ignore it).
  world.input().setAxis(InputAxis::MoveY, 1.f);
  // Warm-up: the first frames may size their buffers. Ten seconds bring the walking player up against
  // a wall, so the counted frames slide along it.
  for (int i = 0; i < 600; ++i) {
    world.step(1.f / 60.f);
    world.ui().layout();
  }
  allocations = 0;
  counting = true;
  for (int i = 0; i < 120; ++i) {
    world.step(1.f / 60.f);
    world.ui().layout();  // what the presenter asks for every frame
  }
  counting = false;
  return allocations.load();
}

TEST(SteadyFrames, AllocateNothing) {
  const std::vector<SceneCase> cases = {
      {"minimal", "Main", {}},
      {"desktop", "Effects", {}},  // emitters that never stop and marks on a wall
      {"", "Main", {}},
      {"", "Levels", {}},
      {"", "Weapons", {}},
      {"", "dust", {{"Map", 0}, {"Level", 3}}},
      {"", "nuke", {{"Assault", 1}, {"Map", 99}, {"Level", 1}, {"MapAssault", 4}, {"HardMODE", 1}}},
      {"",
       "train",
       {{"SurvivalMode", 1}, {"Easy1", 1}, {"Robot1", 1}, {"Granny1", 1}, {"Alien1", 1}, {"Level", 1}}},
      // Patrols and a guard stand in an assault run and with the zombie toggle.
      {"", "dust", {{"Assault", 1}, {"Level", 2}, {"EasyMODE", 1}}},
      {"", "italy", {{"Map", 2}, {"Level", 2}, {"Easy", 1}}},
  };
  std::string folder = (std::filesystem::temp_directory_path() / "smashdown-alloc-nav-XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  for (const SceneCase& c : cases) EXPECT_EQ(allocationsInSteadyFrames(c, folder), 0) << c.scene;
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

}  // namespace
}  // namespace sd
