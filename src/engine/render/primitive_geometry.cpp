/*
 * Generates the vertices and indices of the unit shapes and maps shape names to their enum values.
 * Flat faces go through one quad helper, while round shapes are swept by angle and stitched by
 * index arithmetic. That arithmetic relies on the order in which vertices are pushed, so the two
 * must change together.
 */
#include "engine/render/primitive_geometry.h"

#include <cmath>

namespace sd {

namespace {
constexpr float kPi = 3.14159265358979f;

// `right` and `up` are half edges, so a length of 0.5 gives a side of 1. Their cross product is
// the normal and the corners run counter-clockwise around it; swapping the two turns the face
// over.
void addQuad(MeshData& m, const glm::vec3& centre, const glm::vec3& right, const glm::vec3& up) {
  const glm::vec3 normal = glm::normalize(glm::cross(right, up));
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  m.vertices.push_back({centre - right - up, normal, {0, 0}});
  m.vertices.push_back({centre + right - up, normal, {1, 0}});
  m.vertices.push_back({centre + right + up, normal, {1, 1}});
  m.vertices.push_back({centre - right + up, normal, {0, 1}});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}
}  // namespace

// Matching is exact and case-sensitive: "Sphere" gives a box.
PrimitiveShape primitiveShapeByName(std::string_view name) {
  if (name == "sphere") return PrimitiveShape::Sphere;
  if (name == "cylinder") return PrimitiveShape::Cylinder;
  if (name == "plane") return PrimitiveShape::Plane;
  if (name == "capsule") return PrimitiveShape::Capsule;
  return PrimitiveShape::Box;
}

MeshData PrimitiveGeometry::box() {
  MeshData m;
  const float h = 0.5f;
  // Each face has four vertices of its own, 24 in all, so normals stay flat and edges sharp. Here
  // (0, 0, -h) × (0, h, 0) points to +x, out of the box.
  addQuad(m, {h, 0, 0}, {0, 0, -h}, {0, h, 0});
  addQuad(m, {-h, 0, 0}, {0, 0, h}, {0, h, 0});
  addQuad(m, {0, h, 0}, {h, 0, 0}, {0, 0, -h});
  addQuad(m, {0, -h, 0}, {h, 0, 0}, {0, 0, h});
  addQuad(m, {0, 0, h}, {h, 0, 0}, {0, h, 0});
  addQuad(m, {0, 0, -h}, {-h, 0, 0}, {0, h, 0});
  return m;
}

MeshData PrimitiveGeometry::sphere(int slices, int stacks) {
  MeshData m;
  for (int j = 0; j <= stacks; ++j) {
    const float v = static_cast<float>(j) / static_cast<float>(stacks);
    const float polar = v * kPi;
    // Runs one past the last slice: the first and last columns share positions but have u = 0 and
    // u = 1, so a texture doesn't run backwards across the seam. The defaults give 25 × 17 = 425
    // vertices.
    for (int i = 0; i <= slices; ++i) {
      const float u = static_cast<float>(i) / static_cast<float>(slices);
      const float azimuth = u * 2.f * kPi;
      const glm::vec3 n{std::sin(polar) * std::cos(azimuth), std::cos(polar),
                        std::sin(polar) * std::sin(azimuth)};
      m.vertices.push_back({n * 0.5f, n, {u, 1.f - v}});
    }
  }
  const auto row = static_cast<std::uint32_t>(slices + 1);
  for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(stacks); ++j)
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(slices); ++i) {
      const std::uint32_t a = j * row + i, b = a + row;
      // `b` lies one ring below `a`. At the poles a ring shrinks to a point, so one triangle of
      // each pair there has practically no area.
      m.indices.insert(m.indices.end(), {a, a + 1, b, a + 1, b + 1, b});
    }
  return m;
}

MeshData PrimitiveGeometry::cylinder(int slices) {
  MeshData m;
  // Side: its own ring of vertices so the caps keep flat normals.
  for (int i = 0; i <= slices; ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(slices);
    const float a = u * 2.f * kPi;
    const glm::vec3 n{std::cos(a), 0, std::sin(a)};
    m.vertices.push_back({n * 0.5f + glm::vec3(0, -0.5f, 0), n, {u, 0}});
    m.vertices.push_back({n * 0.5f + glm::vec3(0, 0.5f, 0), n, {u, 1}});
  }
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(slices); ++i) {
    const std::uint32_t a = 2 * i;
    // Vertices alternate bottom and top, so `a` and `a + 1` form one upright edge, `a + 2` and `a
    // + 3` the next.
    m.indices.insert(m.indices.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
  }
  for (const float y : {0.5f, -0.5f}) {
    const glm::vec3 n{0, y > 0 ? 1.f : -1.f, 0};
    // Taken before the centre is pushed, so the rim starts at `centre + 1`; with 24 slices the
    // centres are 50 and 76.
    const auto centre = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
    for (int i = 0; i <= slices; ++i) {
      const float a = static_cast<float>(i) / static_cast<float>(slices) * 2.f * kPi;
      m.vertices.push_back({{0.5f * std::cos(a), y, 0.5f * std::sin(a)},
                            n,
                            {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
    }
    // Counter-clockwise seen from outside on both caps, as on every face of every shape.
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(slices); ++i) {
      if (y > 0)
        m.indices.insert(m.indices.end(), {centre, centre + 2 + i, centre + 1 + i});
      else
        m.indices.insert(m.indices.end(), {centre, centre + 1 + i, centre + 2 + i});
    }
  }
  return m;
}

MeshData PrimitiveGeometry::plane() {
  MeshData m;
  // +x crossed with -z gives the +y normal; there is no face underneath.
  addQuad(m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0, -0.5f});
  return m;
}

}  // namespace sd
