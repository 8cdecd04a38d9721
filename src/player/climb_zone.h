#pragma once

#include "engine/component.h"
#include "engine/type_registry.h"

namespace sd {

class CollisionShape;

// A ladder or a ledge the player can climb: on an object with a box trigger. While the player's body is
// inside it (and the trigger is switched on; a script may switch it on later), the walker holds on
// instead of falling, climbs up while moving forward and down while moving back, and steps off at the
// top onto whatever the forward motion carries it to.
class ClimbZone : public Component {
 public:
  static void describe(TypeInfo<ClimbZone>& t);

  int bodiesInside = 0;  // walkers inside now

  void onTriggerEnter(CollisionShape& other) override;
  void onTriggerExit(CollisionShape& other) override;
};

}  // namespace sd
