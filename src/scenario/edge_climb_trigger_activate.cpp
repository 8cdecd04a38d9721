/*
 * Something entering this trigger enables the box shape in `triggerToActivate`, if one is set;
 * nothing here disables it again when the visitor leaves.
 */
#include "scenario/edge_climb_trigger_activate.h"

#include "engine/physics/box_shape.h"

namespace sd {

SD_REGISTER_COMPONENT(EdgeClimbTriggerActivate);

void EdgeClimbTriggerActivate::describe(TypeInfo<EdgeClimbTriggerActivate>& t) {
  t.field("triggerToActivate", &EdgeClimbTriggerActivate::triggerToActivate);
}

void EdgeClimbTriggerActivate::onTriggerEnter(CollisionShape&) {
  if (BoxShape* climb = triggerToActivate.get()) climb->setEnabled(true);
}

}  // namespace sd
