#pragma once

#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"

namespace sd {

// Keeps its object turned towards the player about the vertical axis, without moving it: the Slender
// figure of the page levels stands where it is put and stares.
class FacePlayer : public Component {
 public:
  static void describe(TypeInfo<FacePlayer>& t);

  float turnSpeed = 90.f;  // degrees per second; 0 or less turns at once

  void onStart() override;
  void onFrame() override;

 private:
  Ref<SceneObject> player_;
};

}  // namespace sd
