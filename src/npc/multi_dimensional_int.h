#pragma once

#include <vector>

#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"

namespace sd {

// One wave of a wave manager, an entry per spawn point in the order of the manager's `NpcSpawners`: how
// many NPCs each point makes and how long it waits between them. Content places one per wave as a child
// of the manager and lists it in the manager's `waves`.
class MultiDimensionalInt : public Component {
 public:
  static void describe(TypeInfo<MultiDimensionalInt>& t);

  std::vector<int> NpcCounts;         // handed to each spawn point's NpcsToSpawn
  std::vector<float> NpcDelay;        // each spawn point's spawnDelay (seconds)
  std::vector<int> NpcLoads;          // carried, not read
  std::vector<std::string> NpcTypes;  // carried, not read
};

}  // namespace sd
