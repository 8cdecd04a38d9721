#pragma once

#include "engine/ref.h"
#include "engine/type_registry.h"

namespace sd {

class BoxShape;

// A zone that switches a climbing trigger on when anything enters it, so a ledge becomes climbable only once
// the way to it has been walked (or something fell into the zone).
class EdgeClimbTriggerActivate : public Component {
 public:
  static void describe(TypeInfo<EdgeClimbTriggerActivate>& t);

  Ref<BoxShape> triggerToActivate;

  void onTriggerEnter(CollisionShape& other) override;
};

}  // namespace sd
