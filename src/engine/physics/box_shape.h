#pragma once

#include "engine/physics/collision_shape.h"

namespace sd {

// An oriented box: `size` is the full edge length along the object's local axes.
class BoxShape : public CollisionShape {
 public:
  static void describe(TypeInfo<BoxShape>& t);

  glm::vec3 size{1.f};

  ShapeKey keyAtScale(const glm::vec3& scale) const override;
  bool hasKey(const ShapeKey& key) const override {
    return key.kind == ShapeKind::Box && key.a == size.x && key.b == size.y && key.c == size.z &&
           baseKeyMatches(key);
  }
  void appendLocalTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const override;
};

}  // namespace sd
