#pragma once

#include "engine/component.h"
#include "engine/type_registry.h"

namespace sd {

// A picture that cameras draw into instead of the screen: the object that carries it shows it on its
// MeshView (a TV screen showing what a camera in the room sees). A camera draws into it while the camera's
// `targetTexture` points here, and to the screen again once that is cleared. Headless, only that state is
// kept; the desktop presenter renders the camera off screen at this size and textures the mesh with it.
class RenderTexture : public Component {
 public:
  static void describe(TypeInfo<RenderTexture>& t);

  int width = 512;  // pixels, 16 to 2048
  int height = 512;
};

}  // namespace sd
