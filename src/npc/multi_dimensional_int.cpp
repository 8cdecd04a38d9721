/*
 * Registers the wave component and exposes its four lists by name to the type registry, so content
 * can fill them.
 */
#include "npc/multi_dimensional_int.h"

namespace sd {

SD_REGISTER_COMPONENT(MultiDimensionalInt);

void MultiDimensionalInt::describe(TypeInfo<MultiDimensionalInt>& t) {
  t.field("NpcCounts", &MultiDimensionalInt::NpcCounts)
      .field("NpcDelay", &MultiDimensionalInt::NpcDelay)
      .field("NpcLoads", &MultiDimensionalInt::NpcLoads)
      .field("NpcTypes", &MultiDimensionalInt::NpcTypes);
}

}  // namespace sd
