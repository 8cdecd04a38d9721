#pragma once

#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"

namespace sd {

// Removes a dead body from the level a while after it was enabled, so corpses do not pile up. Arrows
// stuck in the body are let go first: they drop and can be picked up again. Disabled in templates; the
// NPC's health component enables it at death when its `removeBody` is set.
class RemoveBody : public Component {
 public:
  static void describe(TypeInfo<RemoveBody>& t);

  float bodyStayTime = 15.f;  // seconds from enable to removal; 0 or less removes at the next frame
  float removeTime = 0.f;     // game time at which the body goes, set at enable

  void onEnable() override;
  void onDisable() override;

  // Waits the stay time, releases stuck arrows and destroys the object.
  Routine RemoveTimer();

  // Lets go of every arrow stuck in the body (inactive ones too): each is taken off the body, falls as a
  // solid body of its own and can be picked up again ("Usable").
  static void releaseStuckArrows(SceneObject& body);
};

}  // namespace sd
