#include "engine/render/mesh_view.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene_object.h"
#include "engine/ui/ui_elements.h"

namespace sd {

namespace {
// Radius of the sphere round each unit shape (centred on the origin, extents 1).
float unitRadius(PrimitiveShape shape) {
  switch (shape) {
    case PrimitiveShape::Box:
      return 0.8660254f;  // half the diagonal of the unit cube
    case PrimitiveShape::Sphere:
      return 0.5f;
    default:
      return 0.7071068f;  // cylinder and plane: half the diagonal of a unit square
  }
}

MeshPart placePart(PrimitiveShape shape, const glm::mat4& model) {
  MeshPart part;
  part.shape = shape;
  part.model = model;
  const glm::mat3 linear(model);
  // A shape flattened to nothing along an axis has no inverse; its normals keep the placement's turn.
  const float det = glm::determinant(linear);
  part.normalMatrix = std::abs(det) > 1e-12f ? glm::transpose(glm::inverse(linear)) : linear;
  part.centre = glm::vec3(model[3]);
  const float stretch = std::max({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
  part.radius = unitRadius(shape) * stretch;
  part.mirrored = det < 0.f;
  return part;
}
}  // namespace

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

void MeshView::onEnable() {
  fill_ = object().get<UiImage>();
}

const MeshWorldShape& MeshView::worldShape() const {
  const Placement& placement = object().placement();
  const UiImage* image = fill_.get();
  const float fill = image && image->filled ? std::clamp(image->fillAmount, 0.f, 1.f) : 1.f;
  if (worldShapeCount_ == placement.changeCount() && worldShapeSize_ == size && worldShapeOffset_ == offset &&
      worldShapeName_ == shape && worldShapeFill_ == fill)
    return worldShape_;
  worldShapeCount_ = placement.changeCount();
  worldShapeSize_ = size;
  worldShapeOffset_ = offset;
  worldShapeName_ = shape;
  worldShapeFill_ = fill;
  // A bar keeps the fill's share of its width, against its +x end (the left of whoever it faces).
  glm::vec3 shown = size, shownOffset = offset;
  shownOffset.x += size.x * (1.f - fill) * 0.5f;
  shown.x *= fill;

  MeshWorldShape& w = worldShape_;
  w.shape = primitiveShapeByName(shape);
  w.partCount = 0;
  if (fill <= 0.f) {
    // An empty bar shows nothing.
    w.centre = placement.position();
    w.radius = 0.f;
    return w;
  }
  const glm::mat4 placed = glm::translate(placement.worldMatrix(), shownOffset);
  auto add = [&](PrimitiveShape part, const glm::mat4& model) {
    w.parts[w.partCount++] = placePart(part, model);
  };
  if (w.shape == PrimitiveShape::Capsule) {
    // A body cylinder between two round caps as wide as the capsule.
    const float capHeight = std::min(std::max(shown.x, shown.z), shown.y);
    const float body = std::max(shown.y - capHeight, 0.f);
    if (body > 0.f) add(PrimitiveShape::Cylinder, glm::scale(placed, {shown.x, body, shown.z}));
    for (const float end : {-0.5f, 0.5f})
      add(PrimitiveShape::Sphere,
          glm::scale(glm::translate(placed, {0.f, end * body, 0.f}), {shown.x, capHeight, shown.z}));
  } else {
    add(w.shape, glm::scale(placed, shown));
  }
  // The whole view's sphere: round the middle of its parts, reaching the farthest edge.
  glm::vec3 centre{0.f};
  for (int i = 0; i < w.partCount; ++i) centre += w.parts[i].centre;
  centre /= static_cast<float>(w.partCount);
  float radius = 0.f;
  for (int i = 0; i < w.partCount; ++i)
    radius = std::max(radius, glm::length(w.parts[i].centre - centre) + w.parts[i].radius);
  w.centre = centre;
  w.radius = radius;
  return w;
}

void DirectionalLight::describe(TypeInfo<DirectionalLight>& t) {
  t.field("color", &DirectionalLight::color)
      .field("intensity", &DirectionalLight::intensity)
      .field("ambient", &DirectionalLight::ambient);
}

}  // namespace sd
