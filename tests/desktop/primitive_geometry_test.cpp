#include <gtest/gtest.h>

#include <functional>

#include <glm/glm.hpp>

#include "engine/render/primitive_geometry.h"

namespace sd {
namespace {

struct ShapeCase {
  const char* name;
  std::function<MeshData()> build;
  glm::vec3 extent;  // expected size of the bounding box
  bool closed;       // a solid whose normals all point away from its centre
};

TEST(PrimitiveGeometry, ShapesHaveUnitSizeValidTrianglesAndOutwardNormals) {
  const ShapeCase cases[] = {
      {"box", [] { return PrimitiveGeometry::box(); }, {1, 1, 1}, true},
      {"sphere", [] { return PrimitiveGeometry::sphere(); }, {1, 1, 1}, true},
      {"cylinder", [] { return PrimitiveGeometry::cylinder(); }, {1, 1, 1}, true},
      {"plane", [] { return PrimitiveGeometry::plane(); }, {1, 0, 1}, false},
      {"coarse sphere", [] { return PrimitiveGeometry::sphere(12, 8); }, {1, 1, 1}, true},
      {"coarse cylinder", [] { return PrimitiveGeometry::cylinder(12); }, {1, 1, 1}, true},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const MeshData m = c.build();
    ASSERT_FALSE(m.indices.empty());
    EXPECT_EQ(m.indices.size() % 3, 0u);
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const MeshVertex& v : m.vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
      EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-4f);
      if (c.closed) {
        EXPECT_GE(glm::dot(v.normal, v.position), -1e-4f);
      }
    }
    const glm::vec3 extent = hi - lo;
    EXPECT_NEAR(extent.x, c.extent.x, 1e-3f);
    EXPECT_NEAR(extent.y, c.extent.y, 1e-3f);
    EXPECT_NEAR(extent.z, c.extent.z, 1e-3f);
    EXPECT_NEAR(glm::length((hi + lo) * 0.5f), 0.f, 1e-3f) << "shapes are centred on their object";
    for (std::uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    // No triangle collapses to nothing (a zero-area triangle would show as a hole or a seam).
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
      const glm::vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                      d = m.vertices[m.indices[t + 2]].position;
      const float area = glm::length(glm::cross(b - a, d - a));
      // The sphere's poles are rows of vertices at one point, so only other shapes are held to this.
      if (std::string(c.name).find("sphere") == std::string::npos) {
        EXPECT_GT(area, 1e-6f) << "triangle " << t / 3;
      }
      // Counter-clockwise seen from outside: the winding's normal agrees with the vertices' normals,
      // so culling back faces removes the far side and never the near one.
      if (area > 1e-6f) {
        const glm::vec3 winding = glm::cross(b - a, d - a);
        const glm::vec3 normal = m.vertices[m.indices[t]].normal + m.vertices[m.indices[t + 1]].normal +
                                 m.vertices[m.indices[t + 2]].normal;
        EXPECT_GT(glm::dot(winding, normal), 0.f) << "triangle " << t / 3 << " faces inwards";
      }
    }
  }
}

TEST(PrimitiveGeometry, ShapeNamesFromContent) {
  EXPECT_EQ(primitiveShapeByName("box"), PrimitiveShape::Box);
  EXPECT_EQ(primitiveShapeByName("sphere"), PrimitiveShape::Sphere);
  EXPECT_EQ(primitiveShapeByName("capsule"), PrimitiveShape::Capsule);
  EXPECT_EQ(primitiveShapeByName("cylinder"), PrimitiveShape::Cylinder);
  EXPECT_EQ(primitiveShapeByName("plane"), PrimitiveShape::Plane);
  EXPECT_EQ(primitiveShapeByName("teapot"), PrimitiveShape::Box) << "an unknown shape still shows as a box";
}

}  // namespace
}  // namespace sd
