#pragma once

#include <string>
#include <vector>

#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"

namespace sd {

class AI;

// One link of a lead chain: when the player catches up with the leading NPC in this link's zone, the NPC
// is sent on to `movePosition` (saying one of its lines), the next link is switched on, and once the NPC
// has arrived it turns to face the player and this link switches itself off. The NPC never takes a new
// order while it is still walking (its `followed` flag), so it always waits for the player.
class MoveTrigger : public Component {
 public:
  static void describe(TypeInfo<MoveTrigger>& t);

  Ref<AI> npcToMove;
  Ref<SceneObject> movePosition;
  bool runToGoal = false;
  bool moved = false;    // this link's order was given
  bool rotated = false;  // the NPC arrived and turned; the link is finished
  Ref<MoveTrigger> nextMoveTrigger;
  bool isStartingTrigger = false;
  std::vector<std::string> followSnds;
  float followVol = 0.7f;

  void onStart() override;
  void onTriggerStay(CollisionShape& other) override;
  void onFrame() override;
};

}  // namespace sd
