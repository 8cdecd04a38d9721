// Cost of NPC brains: one whole frame of a 60 m yard where N NPCs (half hostile patrollers, a quarter
// hunters, a quarter friendly followers) patrol, chase, strike, turn, sense and choose targets, with the
// player walking a circle among them. Reported per NPC; the crowd and physics steps are included, as on
// a device.
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "damage/character_damage.h"
#include "engine/anim/state_animator.h"
#include "engine/audio/audio_service.h"
#include "engine/camera.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh_service.h"
#include "engine/nav/nav_static.h"
#include "engine/physics/box_shape.h"
#include "engine/physics/capsule_shape.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_shape.h"
#include "engine/world.h"
#include "game_state/layers.h"
#include "game_state/tags.h"
#include "npc/ai.h"
#include "npc/npc_attack.h"
#include "npc/npc_registry.h"
#include "npc/waypoint_group.h"
#include "player/camera_control.h"
#include "player/fps_rigid_body_walker.h"
#include "short_run.h"

namespace sd {
namespace {

namespace fs = std::filesystem;
// Simulated time per step, fixed whatever a frame really takes, so 600 frames are ten seconds in
// the yard.
constexpr float kFrame = 1.f / 60.f;

// The constructor builds in dependent order: services, then floor and walls, then the bake, then
// player, route and NPCs. After that frame() is the one call that advances the yard.
struct Yard {
  explicit Yard(int npcs) {
    std::string pattern = (fs::temp_directory_path() / "smashdown-npc-bench-XXXXXX").string();
    // mkdtemp replaces the X characters inside pattern itself, so the real folder name is read
    // back from it. On failure cache stays empty and the destructor removes nothing.
    if (mkdtemp(pattern.data())) cache = pattern;
    NavMeshService& nav = NavMeshService::install(world);
    nav.setCacheFolder(cache);
    PhysicsWorld::install(world);
    AudioService::install(world);
    SceneObject& floor = world.createObject("Floor");
    floor.setLayer(layers::SceneGeometry);
    // Centre at -0.5 with a height of 1 puts the top of the floor at y = 0, where the NPCs are
    // placed.
    floor.placement().setPosition({0, -0.5f, 0});
    floor.add<BoxShape>().size = {60, 1, 60};
    floor.add<NavStatic>().blocks = false;
    for (int i = 0; i < 12; ++i) {
      SceneObject& wall = world.createObject("Wall" + std::to_string(i));
      wall.setLayer(layers::SceneGeometry);
      // Walls run from x = -22 to 22 in 4 m steps, even ones at z = -8 and odd ones at z = 8.
      wall.placement().setPosition({-22.f + 4.f * static_cast<float>(i), 1.5f, (i % 2) ? 8.f : -8.f});
      wall.add<BoxShape>().size = {2, 3, 0.4f};
      wall.add<NavStatic>().walkable = false;
    }
    // Baked once floor and walls stand, but before the player and the NPCs exist.
    nav.bakeNow();
    world.createObject(NPCRegistry::kObjectName).add<NPCRegistry>();

    player = &world.createObject("Player");
    player->setTag(tags::Player);
    player->setLayer(layers::PlayerBody);
    player->placement().setPosition({0, 1, 0});
    auto& capsule = player->add<CapsuleShape>();
    capsule.radius = 0.4f;
    auto& walker = player->add<FPSRigidBodyWalker>();
    walker.capsule = &capsule;
    // frame() places the player by itself, so the walker must not take input as well.
    walker.takesInput = false;
    SceneObject& cam = world.createObject("Main Camera", player);
    cam.setTag(tags::MainCamera);
    cam.add<Camera>();
    cam.add<CameraControl>().playerObj = player;

    SceneObject& group = world.createObject("Route");
    for (int i = 0; i < 4; ++i) {
      // 1.5708 is a quarter turn: W0 lies near (20, 0), W1 near (0, 20), and so on round the
      // circle.
      const float a = static_cast<float>(i) * 1.5708f;
      world.createObject(fmt::format("W{}", i), &group)
          .placement()
          .setPosition({20 * std::cos(a), 0, 20 * std::sin(a)});
    }
    WaypointGroup& route = group.add<WaypointGroup>();

    for (int i = 0; i < npcs; ++i) {
      SceneObject& root = world.createObject("Npc" + std::to_string(i));
      // Kept inactive until its components and their fields are all set; setActive(true) below
      // ends the setup.
      root.setActive(false);
      // Eleven to a row, 5 m apart: NPC 12 stands at (-20, -20), NPC 99 at (-25, 20).
      root.placement().setPosition(
          {-25.f + 5.f * static_cast<float>(i % 11), 0, -25.f + 5.f * static_cast<float>(i / 11)});
      root.add<NavAgent>().radius = 0.4f;
      auto& trigger = root.add<SphereShape>();
      trigger.isTrigger = true;
      trigger.radius = 0.6f;
      world.createObject("Model", &root).add<StateAnimator>();
      SceneObject& zone = world.createObject("Chest", &root);
      zone.setLayer(layers::NpcHitZones);
      zone.placement().setLocalPosition({0, 1, 0});
      zone.add<BoxShape>().size = {0.5f, 1.2f, 0.3f};
      root.add<CharacterDamage>();
      // Zero damage lets NPCs strike throughout the run without this value wearing down their
      // targets.
      root.add<NPCAttack>().damage = 0.f;
      AI& brain = root.add<AI>();
      brain.objectWithAnims = root.child(0);
      brain.useStateAnimator = true;
      brain.eyeHeight = 1.6f;
      brain.walkSpeed = 1.5f;
      // Ten NPCs give six patrollers, two hunters and two followers, as the pattern restarts every
      // four.
      switch (i % 4) {
        case 0:
        case 1:
          brain.factionNum = 2;
          brain.waypointGroup = &route;
          // i % 4 is 0 or 1 here, so patrollers split between first waypoints 1 and 2.
          brain.firstWaypoint = 1 + i % 4;
          break;
        case 2:
          brain.huntPlayer = true;
          break;
        default:
          brain.followPlayer = true;
          break;
      }
      root.setActive(true);
    }
  }
  ~Yard() {
    std::error_code ec;
    if (!cache.empty()) fs::remove_all(cache, ec);
  }
  void frame() {
    // 0.15 rad/s on an 8 m radius is 1.2 m/s, a lap in about 42 simulated seconds. The player is
    // moved before the step, so the step runs with the new position.
    const float a = static_cast<float>(world.time().time()) * 0.15f;
    player->placement().setPosition({8.f * std::cos(a), 1, 8.f * std::sin(a)});
    world.step(kFrame);
  }

  World world;
  SceneObject* player = nullptr;
  std::string cache;
};

void BM_NpcYardFrame(benchmark::State& state) {
  const int npcs = static_cast<int>(state.range(0));
  Yard yard(npcs);
  // Ten seconds: everyone placed, chases under way.
  for (int i = 0; i < bench::scaled(600, 60); ++i) yard.frame();
  for (auto _ : state) yard.frame();
  // Each NPC counts as one item per frame: 100 iterations with 40 NPCs make 4000 items.
  state.SetItemsProcessed(state.iterations() * npcs);
  state.counters["npcs"] = npcs;
}
BENCHMARK(BM_NpcYardFrame)->Arg(10)->Arg(40)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sd
