#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

namespace sd {

class RenderTexture;

// A viewpoint. The main camera is the first enabled one on an active object tagged "MainCamera". A camera
// with a `targetTexture` draws into that texture instead of the screen.
class Camera : public Component {
 public:
  static void describe(TypeInfo<Camera>& t);

  float fieldOfView = 60.f;  // vertical, degrees
  float nearClip = 0.1f;
  float farClip = 500.f;
  Color background{0.45f, 0.6f, 0.8f, 1.f};
  Ref<RenderTexture> targetTexture;
  // Of the cameras that draw to the screen, the presenter shows the one with the highest priority (the
  // main camera on a tie): an intro camera can take the screen without taking over the main camera, which
  // the game reaches the player through.
  int screenPriority = 0;
};

}  // namespace sd
