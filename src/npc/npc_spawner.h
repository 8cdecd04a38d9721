#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"

namespace sd {

class AI;
class WaypointGroup;
class WaveManager;

// A spawn point: creates NPCs from templates at a steady pace and caps how many of its NPCs live at
// once. Spawns happen only inside 1 s windows that open every 16 s, the first 15 s after the point
// starts, and at least `spawnDelay` seconds apart. Every NPC made here gets the point's route, first
// waypoint and hunter flag, and is placed again with them. Times in game seconds.
//
// A point with no templates never spawns (one warning at start); with fewer than five it picks among
// those it has. A `robot` point without `robot2` keeps its NPCs at the point.
class NPCSpawner : public Component {
 public:
  static constexpr int kPickedTemplates = 5;  // a spawn picks among the first five templates
  static void describe(TypeInfo<NPCSpawner>& t);

  std::vector<Ref<SceneObject>> NPCTemplates;
  float spawnDelay = 30.f;
  int maxActiveNpcs = 10;
  Ref<WaypointGroup> waypointGroup;
  int firstWaypoint = 1;  // 1-based
  bool huntPlayer = false;
  bool robot = false;
  Ref<SceneObject> robot2;
  Ref<sd::WaveManager> waveManager;  // "WaveManager": counts this point's kills while enabled
  int NpcsToSpawn = 1000;            // set by a wave manager; not read here
  bool unlimitedSpawning = true;     // set by a wave manager; not read here
  int spawnedNpcAmt = 0;
  bool pauseSpawning = false;
  bool spawnnow = false;
  float spawnTime = -1024.f;
  std::vector<Ref<AI>> Npcs;  // the live NPCs made here
  Ref<SceneObject> NPCInstance;

  // Creates one NPC from the template at the point and places it with the point's settings.
  void Spawn(Ref<SceneObject> NpcTemplate);
  // Removes the NPC from this point's list and counts the kill for the wave manager; one that is not
  // listed changes nothing.
  void UnregisterSpawnedNPC(Ref<AI> NpcAI);

  void onStart() override;
  void onFrame() override;

 private:
  Routine spawnWindow();
  int usableTemplates() const;
};

}  // namespace sd
