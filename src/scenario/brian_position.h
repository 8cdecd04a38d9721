#pragma once

#include <vector>

#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"

namespace sd {

// Chooses which of the scene's prepared "brian" characters is present: a random one, except on the first
// level, which always has the second.
class BrianPosition : public Component {
 public:
  static void describe(TypeInfo<BrianPosition>& t);

  std::vector<Ref<SceneObject>> Brian;
  int index = 0;

  void onStart() override;
};

}  // namespace sd
