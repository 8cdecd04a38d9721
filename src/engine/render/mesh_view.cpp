#include "engine/render/mesh_view.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene_object.h"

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
  part.normalMatrix = glm::transpose(glm::inverse(linear));
  part.centre = glm::vec3(model[3]);
  const float stretch = std::max({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
  part.radius = unitRadius(shape) * stretch;
  part.mirrored = glm::determinant(linear) < 0.f;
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

const MeshWorldShape& MeshView::worldShape() const {
  const Placement& placement = object().placement();
  if (worldShapeCount_ == placement.changeCount() && worldShapeSize_ == size && worldShapeOffset_ == offset &&
      worldShapeName_ == shape)
    return worldShape_;
  worldShapeCount_ = placement.changeCount();
  worldShapeSize_ = size;
  worldShapeOffset_ = offset;
  worldShapeName_ = shape;

  MeshWorldShape& w = worldShape_;
  w.shape = primitiveShapeByName(shape);
  w.partCount = 0;
  const glm::mat4 placed = glm::translate(placement.worldMatrix(), offset);
  auto add = [&](PrimitiveShape part, const glm::mat4& model) {
    w.parts[w.partCount++] = placePart(part, model);
  };
  if (w.shape == PrimitiveShape::Capsule) {
    // A body cylinder between two round caps as wide as the capsule.
    const float capHeight = std::min(std::max(size.x, size.z), size.y);
    const float body = std::max(size.y - capHeight, 0.f);
    if (body > 0.f) add(PrimitiveShape::Cylinder, glm::scale(placed, {size.x, body, size.z}));
    for (const float end : {-0.5f, 0.5f})
      add(PrimitiveShape::Sphere,
          glm::scale(glm::translate(placed, {0.f, end * body, 0.f}), {size.x, capHeight, size.z}));
  } else {
    add(w.shape, glm::scale(placed, size));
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
