#include "engine/physics/shape_tessellation.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

namespace sd {

void appendCapsuleTriangles(float radius, float straightLength, int axis, std::vector<glm::vec3>& vertices,
                            std::vector<int>& indices) {
  constexpr int kSegments = 12;  // around the axis
  constexpr int kRings = 6;      // pole to pole, the straight part goes between the middle rings
  const int base = static_cast<int>(vertices.size());
  const float half = straightLength * 0.5f;
  // Rings from the bottom pole (ring 0) to the top pole (ring kRings); the equator ring is doubled so
  // the straight part has its own band.
  int rowCount = 0;
  for (int ring = 0; ring <= kRings; ++ring) {
    const int copies = ring == kRings / 2 ? 2 : 1;
    for (int copy = 0; copy < copies; ++copy) {
      const float theta = glm::pi<float>() * (static_cast<float>(ring) / kRings - 0.5f);
      const float y =
          std::sin(theta) * radius + (ring < kRings / 2 || (ring == kRings / 2 && copy == 0) ? -half : half);
      const float ringRadius = std::cos(theta) * radius;
      for (int s = 0; s < kSegments; ++s) {
        const float phi = glm::two_pi<float>() * static_cast<float>(s) / kSegments;
        glm::vec3 local{std::cos(phi) * ringRadius, y, -std::sin(phi) * ringRadius};
        // Swap the straight axis from y onto the requested one.
        if (axis == 0) local = {local.y, -local.x, local.z};
        if (axis == 2) local = {local.x, local.z, -local.y};
        vertices.push_back(local);
      }
      ++rowCount;
    }
  }
  for (int row = 0; row + 1 < rowCount; ++row)
    for (int s = 0; s < kSegments; ++s) {
      const int a = base + row * kSegments + s;
      const int b = base + row * kSegments + (s + 1) % kSegments;
      const int c = a + kSegments;
      const int d = b + kSegments;
      indices.insert(indices.end(), {a, b, d, a, d, c});
    }
}

}  // namespace sd
