#include "engine/render/mesh_view.h"

namespace sd {

SD_REGISTER_COMPONENT(MeshView);
SD_REGISTER_COMPONENT(DirectionalLight);

void MeshView::describe(TypeInfo<MeshView>& t) {
  t.field("shape", &MeshView::shape)
      .field("size", &MeshView::size)
      .field("offset", &MeshView::offset)
      .field("color", &MeshView::color)
      .field("texture", &MeshView::texture)
      .field("castShadows", &MeshView::castShadows)
      .field("glow", &MeshView::glow);
}

void DirectionalLight::describe(TypeInfo<DirectionalLight>& t) {
  t.field("color", &DirectionalLight::color)
      .field("intensity", &DirectionalLight::intensity)
      .field("ambient", &DirectionalLight::ambient);
}

}  // namespace sd
