#pragma once

#include "engine/physics/collision_shape.h"

namespace sd {

// A capsule along one local axis (`direction` 0 = x, 1 = y, 2 = z). `height` is the full length, caps
// included; a height below twice the radius makes a sphere.
class CapsuleShape : public CollisionShape {
 public:
  static void describe(TypeInfo<CapsuleShape>& t);

  float radius = 0.5f;
  float height = 2.f;
  int direction = 1;

  ShapeKey keyAtScale(const glm::vec3& scale) const override;
  bool hasKey(const ShapeKey& key) const override {
    return key.kind == ShapeKind::Capsule && key.a == radius && key.b == height &&
           key.c == static_cast<float>(direction) && baseKeyMatches(key);
  }
  void appendLocalTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const override;
  // Scaled radius and full height as the physics world builds them.
  float scaledRadius() const;
  float scaledHeight() const;
};

}  // namespace sd
