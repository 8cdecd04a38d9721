#include "engine/physics/primitive_sweep.h"

#include "engine/physics/primitive_geometry.h"

#include <algorithm>
#include <cmath>

namespace sd::physics_internal {

namespace {

// Below this a direction or a length counts as none (metres, squared where named so).
constexpr btScalar kTinySquared = btScalar(1e-12);

bool unscaled(const btCollisionShape& shape) {
  const btVector3& s = shape.getLocalScaling();
  return s.x() == 1 && s.y() == 1 && s.z() == 1;
}

// First t in [0, 1] at which p0 + t d meets the ball of radius r round c, from outside.
bool enterBall(const btVector3& p0, const btVector3& d, const btVector3& c, btScalar r, btScalar& t) {
  const btVector3 oc = p0 - c;
  const btScalar a = d.length2();
  const btScalar b = oc.dot(d);
  const btScalar k = oc.length2() - r * r;
  if (k <= 0 || b >= 0 || a < kTinySquared) return false;
  const btScalar h = b * b - a * k;
  if (h < 0) return false;
  const btScalar hit = (-b - std::sqrt(h)) / a;
  if (hit < 0 || hit > 1) return false;
  t = hit;
  return true;
}

// First t in [0, 1] at which p0 + t d meets the capsule of radius r round the segment ab, from outside:
// the first entry into the union of its side and its two end balls.
bool enterCapsule(const btVector3& p0, const btVector3& d, const btVector3& a, const btVector3& b, btScalar r,
                  btScalar& t) {
  bool met = false;
  btScalar best = 2;
  const btVector3 ba = b - a;
  const btVector3 oa = p0 - a;
  const btScalar baba = ba.length2();
  const btScalar bard = ba.dot(d);
  const btScalar baoa = ba.dot(oa);
  const btScalar qa = baba * d.length2() - bard * bard;
  if (qa > kTinySquared * baba) {
    const btScalar qb = baba * oa.dot(d) - baoa * bard;
    const btScalar qc = baba * oa.length2() - baoa * baoa - r * r * baba;
    const btScalar h = qb * qb - qa * qc;
    if (qc > 0 && qb < 0 && h >= 0) {
      const btScalar hit = (-qb - std::sqrt(h)) / qa;
      const btScalar along = baoa + hit * bard;
      if (hit >= 0 && hit <= 1 && along > 0 && along < baba) {
        best = hit;
        met = true;
      }
    }
  }
  btScalar end;
  if (enterBall(p0, d, a, r, end) && end < best) {
    best = end;
    met = true;
  }
  if (enterBall(p0, d, b, r, end) && end < best) {
    best = end;
    met = true;
  }
  if (met) t = best;
  return met;
}

using primitive_geometry::clampToBox;
using primitive_geometry::closestOnSegment;

// First t at which p0 + t d meets the box `half` rounded by r, from outside: the box grown by r on every
// side where the entry lies over a face, else the first of the twelve edge capsules (the rounded edges
// and corners are all on them).
bool enterRoundedBox(const btVector3& p0, const btVector3& d, const btVector3& half, btScalar r,
                     btScalar& t) {
  btScalar tmin = 0, tmax = 1;
  for (int i = 0; i < 3; ++i) {
    const btScalar grown = half[i] + r;
    if (std::abs(d[i]) < btScalar(1e-12)) {
      if (std::abs(p0[i]) > grown) return false;
      continue;
    }
    btScalar t1 = (-grown - p0[i]) / d[i];
    btScalar t2 = (grown - p0[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  const btVector3 entry = p0 + d * tmin;
  int outside = 0;
  for (int i = 0; i < 3; ++i)
    if (std::abs(entry[i]) > half[i]) ++outside;
  if (outside <= 1) {
    t = tmin;
    return true;
  }
  bool met = false;
  btScalar best = 2;
  for (int axis = 0; axis < 3; ++axis) {
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    for (int corner = 0; corner < 4; ++corner) {
      btVector3 a, b;
      a[axis] = -half[axis];
      b[axis] = half[axis];
      a[u] = b[u] = (corner & 1) ? half[u] : -half[u];
      a[v] = b[v] = (corner & 2) ? half[v] : -half[v];
      btScalar hit;
      if (enterCapsule(p0, d, a, b, r, hit) && hit < best) {
        best = hit;
        met = true;
      }
    }
  }
  if (met) t = best;
  return met;
}

}  // namespace

btScalar PrimitiveSweep::boundingRadius(const btCollisionShape& shape) {
  if (!unscaled(shape)) return -1;
  switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
      return static_cast<const btSphereShape&>(shape).getRadius();
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      return capsule.getHalfHeight() + capsule.getRadius();
    }
    case BOX_SHAPE_PROXYTYPE: {
      const auto& box = static_cast<const btBoxShape&>(shape);
      const btVector3 core = box.getHalfExtentsWithoutMargin();
      if (core.x() < 0 || core.y() < 0 || core.z() < 0) return -1;
      return core.length() + box.getMargin();
    }
    default:
      return -1;
  }
}

bool PrimitiveSweep::touches(const btCollisionShape& shape, const btTransform& pose, const btVector3& centre,
                             btScalar radius) {
  if (!unscaled(shape)) return false;
  const btVector3 p = pose.invXform(centre);
  switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
      const btScalar grown = static_cast<const btSphereShape&>(shape).getRadius() + radius;
      return p.length2() <= grown * grown;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      btVector3 a(0, 0, 0), b(0, 0, 0);
      a[capsule.getUpAxis()] = -capsule.getHalfHeight();
      b[capsule.getUpAxis()] = capsule.getHalfHeight();
      const btScalar grown = capsule.getRadius() + radius;
      return (p - closestOnSegment(p, a, b)).length2() <= grown * grown;
    }
    case BOX_SHAPE_PROXYTYPE: {
      const auto& box = static_cast<const btBoxShape&>(shape);
      const btVector3 half = box.getHalfExtentsWithoutMargin();
      if (half.x() < 0 || half.y() < 0 || half.z() < 0) return false;
      const btScalar grown = box.getMargin() + radius;
      return (p - clampToBox(p, half)).length2() <= grown * grown;
    }
    default:
      return false;
  }
}

PrimitiveSweep::Result PrimitiveSweep::sphere(const btCollisionShape& shape, const btTransform& pose,
                                              const btVector3& from, const btVector3& to, btScalar radius,
                                              Contact& out) {
  if (!unscaled(shape) || !(radius > 0)) return Result::Unsupported;
  // In the shape's own frame the sphere's centre runs along a segment, and the shape grown by the
  // sphere's radius is a ball, a capsule or a rounded box.
  if (boundingRadius(shape) < 0) return Result::Unsupported;
  if (touches(shape, pose, from, radius)) return Result::Miss;
  const btVector3 p0 = pose.invXform(from);
  const btVector3 d = pose.invXform(to) - p0;
  btScalar margin = 0;  // how far the shape's surface lies out from its core
  btScalar t = 0;
  bool hit = false;
  btVector3 core;  // the core's point nearest the centre at the contact
  switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
      margin = static_cast<const btSphereShape&>(shape).getRadius();
      hit = enterBall(p0, d, btVector3(0, 0, 0), margin + radius, t);
      core = btVector3(0, 0, 0);
      break;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      margin = capsule.getRadius();
      btVector3 a(0, 0, 0), b(0, 0, 0);
      a[capsule.getUpAxis()] = -capsule.getHalfHeight();
      b[capsule.getUpAxis()] = capsule.getHalfHeight();
      hit = enterCapsule(p0, d, a, b, margin + radius, t);
      if (hit) core = closestOnSegment(p0 + d * t, a, b);
      break;
    }
    case BOX_SHAPE_PROXYTYPE: {
      const auto& box = static_cast<const btBoxShape&>(shape);
      const btVector3 half = box.getHalfExtentsWithoutMargin();
      margin = box.getMargin();
      hit = enterRoundedBox(p0, d, half, margin + radius, t);
      if (hit) core = clampToBox(p0 + d * t, half);
      break;
    }
    default:
      return Result::Unsupported;
  }
  if (!hit) return Result::Miss;
  btVector3 normal = p0 + d * t - core;
  const btScalar length = normal.length();
  normal = length > 0 ? normal / length : -d.normalized();
  out.fraction = t;
  out.point = pose(core + normal * margin);
  out.normal = pose.getBasis() * normal;
  return Result::Hit;
}

}  // namespace sd::physics_internal
