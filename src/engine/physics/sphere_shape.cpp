/*
 * Describes a sphere by its unscaled radius in the shape key, while the triangles it appends
 * already have the object's world scale applied.
 */
#include "engine/physics/sphere_shape.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/physics/shape_tessellation.h"
#include "engine/scene_object.h"

namespace sd {

SD_REGISTER_COMPONENT(SphereShape);

void SphereShape::describe(TypeInfo<SphereShape>& t) {
  t.inherit<CollisionShape>().field("radius", &SphereShape::radius);
}

ShapeKey SphereShape::keyAtScale(const glm::vec3& scale) const {
  ShapeKey k = CollisionShape::keyAtScale(scale);
  k.kind = ShapeKind::Sphere;
  k.a = radius;
  return k;
}

void SphereShape::appendLocalTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const {
  const glm::vec3 s = glm::abs(object().placement().lossyScale());
  // Absolute values keep a mirrored scale from giving a negative size: radius 0.5 at scale (1, -3,
  // 2) becomes 1.5.
  const float r = std::abs(radius) * std::max(s.x, std::max(s.y, s.z));
  appendCapsuleTriangles(r, 0.f, 1, vertices, indices);
}

}  // namespace sd
