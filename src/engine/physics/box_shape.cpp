/*
 * Gives the box its key and its surface of 8 corners and 12 triangles. The key holds the unscaled
 * size beside the scale, while the triangles have the scale multiplied in.
 */
#include "engine/physics/box_shape.h"

#include <glm/gtc/constants.hpp>

#include "engine/scene_object.h"

namespace sd {

SD_REGISTER_COMPONENT(BoxShape);

void BoxShape::describe(TypeInfo<BoxShape>& t) {
  t.inherit<CollisionShape>().field("size", &BoxShape::size);
}

// These slots must stay in step with hasKey, which compares the same fields without building a
// key.
ShapeKey BoxShape::keyAtScale(const glm::vec3& scale) const {
  ShapeKey k = CollisionShape::keyAtScale(scale);
  k.kind = ShapeKind::Box;
  k.a = size.x;
  k.b = size.y;
  k.c = size.z;
  return k;
}

void BoxShape::appendLocalTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const {
  // The absolute value keeps a mirrored scale from turning the faces inside out.
  const glm::vec3 h = glm::abs(size * object().placement().lossyScale()) * 0.5f;
  const int base = static_cast<int>(vertices.size());
  // Bits 0, 1 and 2 of i pick the positive x, y and z side, so corner 5 is (h.x, -h.y, h.z).
  for (int i = 0; i < 8; ++i)
    vertices.push_back({(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
  // Two triangles per face, counter-clockwise seen from outside.
  static constexpr int kFaces[12][3] = {{0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}, {0, 1, 5}, {0, 5, 4},
                                        {2, 6, 7}, {2, 7, 3}, {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}};
  for (const auto& f : kFaces)
    for (int corner : f) indices.push_back(base + corner);
}

}  // namespace sd
