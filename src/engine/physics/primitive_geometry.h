#pragma once

#include <algorithm>

#include <LinearMath/btVector3.h>

// Closest points on the plain shapes that the sight sweeps and the trigger checks settle themselves.
namespace sd::primitive_geometry {

// The point of segment a-b closest to p (a, when the segment is a single point).
inline btVector3 closestOnSegment(const btVector3& p, const btVector3& a, const btVector3& b) {
  const btVector3 ab = b - a;
  const btScalar len2 = ab.length2();
  if (len2 < btScalar(1e-12)) return a;
  const btScalar s = std::clamp(ab.dot(p - a) / len2, btScalar(0), btScalar(1));
  return a + ab * s;
}

// The point of the box of half extents `half` round the origin closest to p (p itself when inside).
inline btVector3 clampToBox(const btVector3& p, const btVector3& half) {
  return {std::clamp(p.x(), -half.x(), half.x()), std::clamp(p.y(), -half.y(), half.y()),
          std::clamp(p.z(), -half.z(), half.z())};
}

}  // namespace sd::primitive_geometry
