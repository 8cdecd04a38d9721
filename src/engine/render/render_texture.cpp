/*
 * Registers the component and describes its width and height as named fields.
 */
#include "engine/render/render_texture.h"

namespace sd {

SD_REGISTER_COMPONENT(RenderTexture);

void RenderTexture::describe(TypeInfo<RenderTexture>& t) {
  t.field("width", &RenderTexture::width).field("height", &RenderTexture::height);
}

}  // namespace sd
