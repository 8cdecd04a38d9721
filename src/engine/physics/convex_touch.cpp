#include "engine/physics/convex_touch.h"

#include "engine/physics/primitive_geometry.h"

#include <algorithm>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletCollisionCommon.h>

namespace sd {

namespace {

// A sphere or a capsule is a segment (a point for the sphere) with a radius round it.
struct RoundSegment {
  btVector3 p, q;
  btScalar radius;
};

bool asRoundSegment(const btCollisionShape& shape, const btTransform& t, RoundSegment& out) {
  if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    out.p = out.q = t.getOrigin();
    out.radius = static_cast<const btSphereShape&>(shape).getRadius();
    return true;
  }
  if (shape.getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
    const auto& capsule = static_cast<const btCapsuleShape&>(shape);
    const btVector3 half = t.getBasis().getColumn(capsule.getUpAxis()) * capsule.getHalfHeight();
    out.p = t.getOrigin() - half;
    out.q = t.getOrigin() + half;
    out.radius = capsule.getRadius();
    return true;
  }
  return false;
}

// Squared distance between the segments p1-q1 and p2-q2 (either may be a single point).
btScalar segmentDistanceSquared(const btVector3& p1, const btVector3& q1, const btVector3& p2,
                                const btVector3& q2) {
  constexpr btScalar tiny = btScalar(1e-12);
  const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
  btScalar s = 0, u = 0;
  if (a <= tiny && e <= tiny) return r.length2();
  if (a <= tiny) {
    u = std::clamp(f / e, btScalar(0), btScalar(1));
  } else {
    const btScalar c = d1.dot(r);
    if (e <= tiny) {
      s = std::clamp(-c / a, btScalar(0), btScalar(1));
    } else {
      const btScalar b = d1.dot(d2), denom = a * e - b * b;
      s = denom > tiny ? std::clamp((b * f - c * e) / denom, btScalar(0), btScalar(1)) : btScalar(0);
      u = (b * s + f) / e;
      if (u < 0) {
        u = 0;
        s = std::clamp(-c / a, btScalar(0), btScalar(1));
      } else if (u > 1) {
        u = 1;
        s = std::clamp((b - c) / a, btScalar(0), btScalar(1));
      }
    }
  }
  return ((p1 + d1 * s) - (p2 + d2 * u)).length2();
}

// Distance from a point to a box's margin-shrunk core, minus the margin.
btScalar pointBoxDistance(const btVector3& point, const btBoxShape& box, const btTransform& t) {
  const btVector3 local = t.invXform(point);
  const btVector3 half = box.getHalfExtentsWithoutMargin();
  return (local - primitive_geometry::clampToBox(local, half)).length() - box.getMargin();
}

}  // namespace

ConvexTouchResult convexTouch(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b,
                              const btTransform& tb, float touchDistance) {
  // Sunk in by more than this, or apart by more than the touch distance and this, is beyond doubt.
  constexpr btScalar sure = btScalar(1e-3);
  // A sharp box reaches out past its rounded core by at most (sqrt 3 - 1) x its margin, at a corner.
  constexpr btScalar cornerReach = btScalar(0.7321);
  auto judge = [&](btScalar gap, btScalar sharpSlack) {
    if (gap < -sure) return ConvexTouchResult::Touching;
    if (gap > touchDistance + sharpSlack + sure) return ConvexTouchResult::Apart;
    return ConvexTouchResult::AskBullet;
  };
  RoundSegment sa, sb;
  const bool roundA = asRoundSegment(a, ta, sa), roundB = asRoundSegment(b, tb, sb);
  if (roundA && roundB)
    return judge(btSqrt(segmentDistanceSquared(sa.p, sa.q, sb.p, sb.q)) - sa.radius - sb.radius, 0);
  const bool boxA = a.getShapeType() == BOX_SHAPE_PROXYTYPE, boxB = b.getShapeType() == BOX_SHAPE_PROXYTYPE;
  if (!(roundA || boxA) || !(roundB || boxB)) return ConvexTouchResult::AskBullet;
  const auto& ca = static_cast<const btConvexShape&>(a);
  const auto& cb = static_cast<const btConvexShape&>(b);
  const btScalar sharpSlack = cornerReach * ((boxA ? ca.getMargin() : 0) + (boxB ? cb.getMargin() : 0));
  if ((roundA && sa.p == sa.q) || (roundB && sb.p == sb.q)) {
    // A sphere against a box: the distance from its centre to the box's core.
    const RoundSegment& sphere = roundA ? sa : sb;
    const auto& box = static_cast<const btBoxShape&>(roundA ? b : a);
    return judge(pointBoxDistance(sphere.p, box, roundA ? tb : ta) - sphere.radius, sharpSlack);
  }
  // A capsule or a box against a box: the distance between their cores, without the penetration search
  // (cores that meet are sunk in by both margins at least).
  btGjkEpaSolver2::sResults result;
  if (btGjkEpaSolver2::Distance(&ca, ta, &cb, tb, tb.getOrigin() - ta.getOrigin(), result))
    return judge(result.distance - ca.getMargin() - cb.getMargin(), sharpSlack);
  if (result.status == btGjkEpaSolver2::sResults::Penetrating)
    return judge(-ca.getMargin() - cb.getMargin(), sharpSlack);
  return ConvexTouchResult::AskBullet;
}

}  // namespace sd
