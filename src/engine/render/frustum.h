#pragma once

#include <array>

#include <glm/glm.hpp>

namespace sd {

// The six planes of what a camera sees, taken from its view-projection matrix, for telling whether a
// bounding sphere can show on screen. Conservative: a sphere that only touches the corner region just
// outside two planes counts as visible, never the other way round.
class Frustum {
 public:
  static Frustum of(const glm::mat4& viewProjection);
  // `centre` in world space (metres), `radius` >= 0.
  bool intersectsSphere(const glm::vec3& centre, float radius) const;

 private:
  // Each plane as (normal, distance), normal pointing into the visible space and of unit length.
  std::array<glm::vec4, 6> planes_{};
};

}  // namespace sd
