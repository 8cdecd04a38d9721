#pragma once

#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"

namespace sd {

// Places the kid of a rescue level: of four prepared kid placements, all hidden in the scene, it shows one
// chosen at random when the level loads.
class kidposition : public Component {
 public:
  static void describe(TypeInfo<kidposition>& t);

  Ref<SceneObject> kid, kid2, kid3, kid4;

  void onCreate() override;
};

}  // namespace sd
