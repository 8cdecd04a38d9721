/*
 * Creates NPCs at a point, limited by a repeating time window, a minimum delay and a cap on live
 * NPCs. The spawnWindow routine only toggles spawnnow; onFrame prunes the list, checks the limits
 * and calls Spawn, which records the time that the next delay is measured from. An NPC stays in
 * the list until UnregisterSpawnedNPC removes it or its reference goes empty.
 */
#include "npc/npc_spawner.h"

#include <algorithm>

#include "engine/world.h"
#include "npc/ai.h"
#include "npc/wave_manager.h"
#include "npc/waypoint_group.h"

namespace sd {

SD_REGISTER_COMPONENT(NPCSpawner);

namespace {
constexpr float kWindowGap = 15.f;
constexpr float kWindowLength = 1.f;
}  // namespace

void NPCSpawner::describe(TypeInfo<NPCSpawner>& t) {
  t.field("NPCTemplates", &NPCSpawner::NPCTemplates)
      .field("spawnDelay", &NPCSpawner::spawnDelay)
      .field("maxActiveNpcs", &NPCSpawner::maxActiveNpcs)
      .field("waypointGroup", &NPCSpawner::waypointGroup)
      .field("firstWaypoint", &NPCSpawner::firstWaypoint)
      .field("huntPlayer", &NPCSpawner::huntPlayer)
      .field("robot", &NPCSpawner::robot)
      .field("robot2", &NPCSpawner::robot2)
      .field("NpcsToSpawn", &NPCSpawner::NpcsToSpawn)
      .field("unlimitedSpawning", &NPCSpawner::unlimitedSpawning)
      .field("spawnedNpcAmt", &NPCSpawner::spawnedNpcAmt)
      .field("pauseSpawning", &NPCSpawner::pauseSpawning)
      .field("spawnnow", &NPCSpawner::spawnnow)
      .field("spawnTime", &NPCSpawner::spawnTime)
      .field("WaveManager", &NPCSpawner::waveManager)
      .field("Npcs", &NPCSpawner::Npcs)
      .field("NPCInstance", &NPCSpawner::NPCInstance)
      .op("Spawn", &NPCSpawner::Spawn)
      .op("UnregisterSpawnedNPC", &NPCSpawner::UnregisterSpawnedNPC);
}

int NPCSpawner::usableTemplates() const {
  return std::min(static_cast<int>(NPCTemplates.size()), kPickedTemplates);
}

void NPCSpawner::onStart() {
  // Far enough in the past for the first window to pass the delay test with ordinary delays.
  spawnTime = -1024.f;
  if (usableTemplates() == 0)
    log().warningf("Spawn point {} has no NPC templates; it never spawns", object().path());
  startRoutine("spawnWindow", spawnWindow());
}

Routine NPCSpawner::spawnWindow() {
  for (;;) {
    // The wait comes first, so the windows open about 15, 31 and 47 s after the start.
    co_await seconds(kWindowGap);
    spawnnow = true;
    co_await seconds(kWindowLength);
    spawnnow = false;
  }
}

void NPCSpawner::onFrame() {
  // The dead leave the list at death; an NPC destroyed some other way must not hold a place either.
  std::erase_if(Npcs, [](const Ref<AI>& npc) { return !npc; });
  pauseSpawning = static_cast<int>(Npcs.size()) >= maxActiveNpcs;
  if (pauseSpawning) return;
  const float now = static_cast<float>(time().time());
  // Both conditions must hold in the same frame, so delays stretch to the next window. With a
  // delay of 30, a spawn at 15 s is not followed at 31 s, when only 16 s have passed, but at about
  // 47 s.
  if (now - spawnTime > spawnDelay && spawnnow) {
    // Picks among the first five templates, or among fewer when the point has fewer.
    const int usable = usableTemplates();
    if (usable == 0) return;
    Spawn(NPCTemplates[static_cast<std::size_t>(random().range(0, usable))]);
  }
}

void NPCSpawner::Spawn(Ref<SceneObject> NpcTemplate) {
  SceneObject* original = NpcTemplate.get();
  // An empty template leaves spawnTime and the count alone, so the next frame of the window may
  // try again.
  if (!original) return;
  const Placement& at = object().placement();
  SceneObject& copy = world().instantiate(*original, at.position(), at.rotation());
  NPCInstance = &copy;
  if (robot && random().range(0, 2) == 1 && robot2)
    copy.placement().setPosition(robot2->placement().position());

  AI* npc = copy.get<AI>();
  if (npc) {
    Npcs.push_back(Ref<AI>(npc));
    npc->NPCSpawnerComponent = this;
    // The flag is only ever raised: a template that already hunts keeps doing so at a point that
    // doesn't ask for it.
    if (huntPlayer) npc->huntPlayer = true;
    npc->spawned = true;
    npc->waypointGroup = waypointGroup;
    npc->walkOnPatrol = false;
    npc->standWatch = false;
    npc->firstWaypoint = firstWaypoint;
    // Called last because the route, first waypoint and patrol flags must already be in place when
    // the NPC sets itself up.
    npc->SpawnNPC();
  }
  // A copy without an AI also uses up the delay and is counted, though it takes no place under the
  // cap.
  spawnTime = static_cast<float>(time().time());
  ++spawnedNpcAmt;
}

void NPCSpawner::UnregisterSpawnedNPC(Ref<AI> NpcAI) {
  auto it = std::find_if(Npcs.begin(), Npcs.end(), [&](const Ref<AI>& npc) { return npc == NpcAI.get(); });
  // Leaving here makes a repeated call for the same NPC harmless: the first one erased it, so the
  // kill is counted once.
  if (it == Npcs.end()) return;
  Npcs.erase(it);
  if (WaveManager* manager = waveManager.get())
    if (manager->enabled()) manager->killedNpcs += 1;
}

}  // namespace sd
