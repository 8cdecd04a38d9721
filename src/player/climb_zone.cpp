/*
 * Counts walkers entering and leaving the trigger, both on the zone and on the walker.
 */
#include "player/climb_zone.h"

#include "engine/physics/collision_shape.h"
#include "engine/scene_object.h"
#include "player/fps_rigid_body_walker.h"

namespace sd {

SD_REGISTER_COMPONENT(ClimbZone);

void ClimbZone::describe(TypeInfo<ClimbZone>& t) {
  t.field("bodiesInside", &ClimbZone::bodiesInside);
}

void ClimbZone::onTriggerEnter(CollisionShape& other) {
  FPSRigidBodyWalker* walker = other.object().get<FPSRigidBodyWalker>();
  if (!walker || other.isTrigger) return;
  ++bodiesInside;
  // A count, not a flag: leaving one of two overlapping zones takes it from 2 to 1, so the walker
  // is still in a zone.
  walker->climbZones += 1;
}

void ClimbZone::onTriggerExit(CollisionShape& other) {
  FPSRigidBodyWalker* walker = other.object().get<FPSRigidBodyWalker>();
  // The same filter as on entry keeps the two counts paired.
  if (!walker || other.isTrigger) return;
  if (bodiesInside > 0) --bodiesInside;
  if (walker->climbZones > 0) walker->climbZones -= 1;
}

}  // namespace sd
