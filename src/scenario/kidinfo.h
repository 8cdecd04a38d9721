#pragma once

#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"

namespace sd {

// A hint zone of the rescue levels: when the player walks in it shows a hint text for 10 s and a signal
// marker that stays on.
class kidinfo : public Component {
 public:
  static void describe(TypeInfo<kidinfo>& t);

  Ref<SceneObject> info;
  Ref<SceneObject> signal;

  void onTriggerEnter(CollisionShape& other) override;
  Routine hideInfoLater();
};

}  // namespace sd
