#pragma once

#include "engine/physics/collision_shape.h"

namespace sd {

// A sphere; the radius follows the largest axis of the object's scale.
class SphereShape : public CollisionShape {
 public:
  static void describe(TypeInfo<SphereShape>& t);

  float radius = 0.5f;

  ShapeKey keyAtScale(const glm::vec3& scale) const override;
  bool hasKey(const ShapeKey& key) const override {
    return key.kind == ShapeKind::Sphere && key.a == radius && key.b == 0 && key.c == 0 &&
           baseKeyMatches(key);
  }
  void appendLocalTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const override;
};

}  // namespace sd
