#pragma once

#include <vector>

#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"

namespace sd {

// An ambush zone: its NPCs stay hidden until the player walks in, then they appear (and run their enable
// set-up, so they place themselves and pick a routine like any NPC of the scene) and the zone goes away.
class MonsterTrigger : public Component {
 public:
  static void describe(TypeInfo<MonsterTrigger>& t);

  std::vector<Ref<SceneObject>> npcsToTrigger;  // empty entries are skipped

  void onStart() override;
  void onTriggerEnter(CollisionShape& other) override;

 private:
  bool fired_ = false;
};

// Sets every listed object active or inactive, skipping empty entries. Shared by the ambush zones and the
// trapped objects.
void setAllActive(const std::vector<Ref<SceneObject>>& objects, bool active);

}  // namespace sd
