/*
 * Gives Camera's settings the names by which content files set them; renaming one here breaks the
 * files that use the old name.
 */
#include "engine/camera.h"

#include "engine/render/render_texture.h"

namespace sd {

SD_REGISTER_COMPONENT(Camera);

void Camera::describe(TypeInfo<Camera>& t) {
  t.field("fieldOfView", &Camera::fieldOfView)
      .field("nearClip", &Camera::nearClip)
      .field("farClip", &Camera::farClip)
      .field("background", &Camera::background)
      .field("targetTexture", &Camera::targetTexture)
      .field("screenPriority", &Camera::screenPriority);
}

}  // namespace sd
