/*
 * Gives the capsule its key and its scaled surface. Radius and height are scaled separately, then
 * the tessellation receives the radius and the length left between the caps. The key keeps the raw
 * fields, with the scale beside them.
 */
#include "engine/physics/capsule_shape.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/shape_tessellation.h"
#include "engine/scene_object.h"

namespace sd {

SD_REGISTER_COMPONENT(CapsuleShape);

void CapsuleShape::describe(TypeInfo<CapsuleShape>& t) {
  t.inherit<CollisionShape>()
      .field("radius", &CapsuleShape::radius)
      .field("height", &CapsuleShape::height)
      .field("direction", &CapsuleShape::direction);
}

ShapeKey CapsuleShape::keyAtScale(const glm::vec3& scale) const {
  ShapeKey k = CollisionShape::keyAtScale(scale);
  k.kind = ShapeKind::Capsule;
  k.a = radius;
  k.b = height;
  k.c = static_cast<float>(direction);
  return k;
}

namespace {
// A direction outside 0 to 2 counts as y, which also keeps the index into the scale vector in
// range.
int axisOf(int direction) {
  return direction < 0 || direction > 2 ? 1 : direction;
}
}  // namespace

// The larger of the two scales across the axis wins, so the cross-section stays round under uneven
// scale.
float CapsuleShape::scaledRadius() const {
  const glm::vec3 s = glm::abs(object().placement().lossyScale());
  const int axis = axisOf(direction);
  const float across = axis == 0 ? std::max(s.y, s.z) : (axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
  return std::abs(radius) * across;
}

// Never below twice the scaled radius: with radius 0.5, height 2, direction 1 and scale (3, 1, 1),
// the radius is 1.5 and the height max(2, 3) = 3, a sphere.
float CapsuleShape::scaledHeight() const {
  const glm::vec3 s = glm::abs(object().placement().lossyScale());
  return std::max(std::abs(height) * s[axisOf(direction)], 2.f * scaledRadius());
}

void CapsuleShape::appendLocalTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const {
  const float r = scaledRadius();
  // The clamp in scaledHeight keeps this middle length from going negative.
  appendCapsuleTriangles(r, scaledHeight() - 2.f * r, axisOf(direction), vertices, indices);
}

}  // namespace sd
