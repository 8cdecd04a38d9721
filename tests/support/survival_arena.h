#pragma once

// A survival-like arena for benchmarks, the allocation test and the callgrind replay: a 100 m × 100 m
// level built in code (the shipped ground, walls and crates as cover, the shared level template with the
// player, referee and HUD), and hostile zombies from the shipped template placed in rings around the
// player, all within sight of it, so that every one of them sees, chases and strikes. The player stands
// in the middle, turning slowly, and cannot die. Free play: no countdown ends the level.
//
// The zombies come in over one 0.3 s routine tick, a few each frame, as spawn points bring NPCs in over
// time: put all in one frame, every one of them would tick in the same frame for the rest of the run,
// which no level does.
//
// No test framework here: the benchmark binary includes it too.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "engine/content_library.h"
#include "engine/input.h"
#include "engine/nav/nav_mesh_service.h"
#include "engine/physics/physics_world.h"
#include "engine/world.h"
#include "npc/ai.h"
#include "player/camera_control.h"
#include "player/fps_player.h"

namespace sd::test {

class SurvivalArena {
 public:
  static constexpr float kFrame = 1.f / 60.f;
  static constexpr float kHalfSize = 50.f;

  // `npcs` zombies; `content` is the shipped content folder. They stand in rings from `nearest` metres
  // out to `nearest + depth`, spread over that band.
  SurvivalArena(int npcs, const std::filesystem::path& content, float nearest = 6.f, float depth = 18.f) {
    namespace fs = std::filesystem;
    // A content folder of its own: the shipped templates, sounds and textures, and one scene.
    std::error_code ec;
    root_ = fs::temp_directory_path() / fmt::format("smashdown-arena-{}-{}", npcs, ::getpid());
    fs::remove_all(root_, ec);
    fs::create_directories(root_ / "scenes");
    for (const char* folder : {"templates", "sounds", "textures"})
      if (fs::exists(content / folder)) fs::create_directory_symlink(content / folder, root_ / folder, ec);
    std::ofstream(root_ / "scenes" / "arena.json") << sceneText();
    world.content().setRoot(root_);
    PhysicsWorld::install(world);
    NavMeshService::install(world).setCacheFolder(root_ / "nav-cache");
    world.prefs().set("Map", 0);
    world.prefs().set("Level", 3);
    world.prefs().set("FREEMODE", 1);
    loaded_ = world.loadSceneNow("arena");
    if (!loaded_) return;
    world.step(kFrame);
    player = CameraControl::mainPlayer(world);
    if (player) player->invulnerable = true;
    spawn(npcs, nearest, depth);
    // The view turns slowly the whole time, as a player looking round would.
    world.input().setAxis(InputAxis::LookX, 0.2f);
  }
  ~SurvivalArena() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  SurvivalArena(const SurvivalArena&) = delete;
  SurvivalArena& operator=(const SurvivalArena&) = delete;

  bool ready() const { return loaded_ && player && spawned_ > 0; }
  int spawned() const { return spawned_; }

  void frame() { world.step(kFrame); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(kFrame);
  }

  // How many zombies have the player as their target and see it.
  int engaged() const {
    int n = 0;
    std::vector<AI*> brains;
    world.findAllComponents<AI>(brains);
    for (AI* b : brains)
      if (b->isActiveAndEnabled() && b->target && b->targetVisible) ++n;
    return n;
  }

  World world;
  FPSPlayer* player = nullptr;

 private:
  static std::string sceneText() {
    std::string objects;
    // The ground is 60 m square: scaled to 100 m, with its edge walls.
    objects += R"({"template": "@level_ground", "scale": [1.6667, 1, 1.6667]},)";
    objects += R"({"template": "@npc_manager"},)";
    // Cover: crates and wall pieces on a grid, leaving the middle open round the player.
    int n = 0;
    for (int gx = -4; gx <= 4; ++gx)
      for (int gz = -4; gz <= 4; ++gz) {
        if (std::abs(gx) <= 1 && std::abs(gz) <= 1) continue;
        const float x = gx * 10.f + ((gx + gz) % 2 ? 2.f : -2.f), z = gz * 10.f;
        const bool wall = (gx * 7 + gz * 3) % 4 == 0;
        objects += fmt::format(
            R"({{"template": "@level_box", "name": "Cover{}", "position": [{}, {}, {}], "scale": [{}, {}, {}]}},)",
            n++, x, wall ? 1.5f : 0.6f, z, wall ? 4.f : 1.2f, wall ? 3.f : 1.2f, wall ? 0.5f : 1.2f);
      }
    objects += R"({"template": "@level_play"})";
    return "{\"objects\": [" + objects + "]}";
  }

  // Frames over which the zombies come in: one routine tick of 0.3 s.
  static constexpr int kSpawnFrames = 18;

  void spawn(int npcs, float nearest, float depth) {
    SceneObject* model = world.content().templateObject("npc_zombie");
    if (!model) return;
    // Rings within the zombies' sight range of the player (by default from 6 m out, every one on the open
    // ground between the cover).
    const glm::vec3 centre = player->object().placement().position();
    const float golden = 2.39996323f;
    for (int i = 0; i < npcs; ++i) {
      // Zombie i comes in on frame i * kSpawnFrames / npcs of the spawning.
      while (spawnFrame_ < i * kSpawnFrames / npcs) {
        world.step(kFrame);
        ++spawnFrame_;
      }
      const float r = nearest + depth * std::sqrt((i + 0.5f) / static_cast<float>(npcs));
      const float a = golden * static_cast<float>(i);
      const glm::vec3 at(centre.x + r * std::cos(a), 0.f, centre.z + r * std::sin(a));
      SceneObject& z = world.instantiate(*model, at, glm::angleAxis(-a, glm::vec3(0, 1, 0)));
      if (AI* brain = z.get<AI>()) brain->huntPlayer = true;
      ++spawned_;
    }
  }

  std::filesystem::path root_;
  bool loaded_ = false;
  int spawned_ = 0;
  int spawnFrame_ = 0;
};

}  // namespace sd::test
