#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace sd {

// A closed, outward-facing triangle surface of a capsule (a sphere when `straightLength` is 0) centred on
// the origin, its straight part along `axis` (0 = x, 1 = y, 2 = z). Coarse on purpose: it feeds the
// navigation bake, not the physics, which uses the exact shape.
void appendCapsuleTriangles(float radius, float straightLength, int axis, std::vector<glm::vec3>& vertices,
                            std::vector<int>& indices);

}  // namespace sd
