#include "app/soak_script_commands.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include <glm/geometric.hpp>

#include "app/script.h"
#include "damage/character_damage.h"
#include "engine/scene_object.h"
#include "engine/world.h"
#include "npc/ai.h"
#include "npc/npc_registry.h"
#include "player/camera_control.h"
#include "player/fps_player.h"

namespace sd {

namespace {

// Far above any NPC's health at any difficulty.
constexpr float kDeadlyDamage = 100000.f;
// More hits than the healthiest NPC has points at one point a hit.
constexpr int kMostHits = 100000;
// The hostile faction; friendly NPCs (the kid, followers) are left alone.
constexpr int kHostileFaction = 2;

long residentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

std::size_t objectsIn(const SceneObject& object) {
  std::size_t n = 1;
  for (std::size_t i = 0; i < object.childCount(); ++i) n += objectsIn(*object.child(i));
  return n;
}

long kills = 0;

}  // namespace

void registerSoakScriptCommands() {
  Script::Extension memory;
  memory.run = [](World& world, const ScriptLine&, std::string&) {
    const NPCRegistry* registry = NPCRegistry::find(world);
    std::size_t objects = 0;
    world.forEachRoot([&](SceneObject& root) { objects += objectsIn(root); });
    std::printf("memory: %.1f s, %ld kB resident, %zu objects, %zu NPCs, %ld kills, scene %s\n",
                world.time().unscaledTime(), residentKilobytes(), objects,
                registry ? registry->Npcs.size() : 0, kills, world.activeSceneName().c_str());
    std::fflush(stdout);
    return true;
  };
  Script::extensions()["memory"] = std::move(memory);

  Script::Extension killHostiles;
  killHostiles.run = [](World& world, const ScriptLine&, std::string& error) {
    FPSPlayer* player = CameraControl::mainPlayer(world);
    if (!player) {
      error = "'kill-hostiles' needs a level with a player";
      return false;
    }
    NPCRegistry* registry = NPCRegistry::find(world);
    if (!registry) return true;  // a level without NPCs has nobody to kill
    // A death takes the NPC out of the registry, so the list is copied first.
    const std::vector<Ref<AI>> npcs = registry->Npcs;
    const glm::vec3 from = player->object().placement().position();
    for (const Ref<AI>& ref : npcs) {
      AI* npc = ref.get();
      if (!npc || npc->factionNum != kHostileFaction) continue;
      CharacterDamage* health = npc->CharacterDamageComponent.get();
      if (!health || health->hitPoints <= 0.f) continue;
      const glm::vec3 at = npc->object().placement().position();
      const glm::vec3 away = at - from;
      const glm::vec3 direction = glm::length(away) > 1e-4f ? glm::normalize(away) : glm::vec3(0, 0, 1);
      // Grannies and swat lose one point a hit whatever the damage, so they are hit until they fall.
      for (int hit = 0; hit < kMostHits && health->hitPoints > 0.f; ++hit)
        health->ApplyDamage(kDeadlyDamage, direction, from, Ref<SceneObject>(player->object()), true, false);
      if (health->hitPoints <= 0.f) ++kills;
    }
    return true;
  };
  Script::extensions()["kill-hostiles"] = std::move(killHostiles);
}

}  // namespace sd
