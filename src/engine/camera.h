#pragma once

#include "engine/component.h"
#include "engine/type_registry.h"

namespace sd {

// A viewpoint. The main camera is the first enabled one on an active object tagged "MainCamera".
class Camera : public Component {
 public:
  static void describe(TypeInfo<Camera>& t);

  float fieldOfView = 60.f;  // vertical, degrees
  float nearClip = 0.1f;
  float farClip = 500.f;
  Color background{0.45f, 0.6f, 0.8f, 1.f};
};

}  // namespace sd
