#pragma once

#include <vector>

#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"

namespace sd {

// A trapped object: its NPCs stay hidden until the player uses the object ("ActivateObject", sent by the
// use action after "PickUpItem"). The trap stays armed: every use shows the same NPCs again.
class MonsterItemTrap : public Component {
 public:
  static void describe(TypeInfo<MonsterItemTrap>& t);

  std::vector<Ref<SceneObject>> npcsToTrigger;  // empty entries are skipped

  void ActivateObject();
  void onStart() override;
};

}  // namespace sd
