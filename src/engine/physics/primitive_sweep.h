#pragma once

// Internal to the physics folder: a sphere swept in a straight line against one of our primitive shapes
// (Bullet's sphere, capsule and box), solved in closed form instead of by Bullet's iterative convex cast.
// A sight sweep through a crowd meets dozens of hit zones; the closed form costs a few hundred
// instructions a zone where the convex cast costs thousands, and it is exact where the cast stops within
// a millimetre of the contact.

#include <btBulletCollisionCommon.h>

namespace sd::physics_internal {

class PrimitiveSweep {
 public:
  enum class Result {
    Unsupported,  // not a shape solved here (a mesh, a scaled or degenerate shape): use Bullet's cast
    Miss,         // never touched on the way, or already touching or overlapping at the start
    Hit,
  };

  struct Contact {
    btScalar fraction = 0;  // 0 at `from`, 1 at `to`
    btVector3 point;        // world point on the shape's surface (its margin included) where they touch
    btVector3 normal;       // world unit normal of the shape there, facing the swept sphere
  };

  // Whether the sphere of `radius` (metres, > 0) moving from `from` to `to` (world) touches `shape` posed
  // at `pose` (no scaling), and where first. A sphere that starts already touching or inside the shape is
  // a miss: the caster finds what overlaps at the start with its own contact test.
  static Result sphere(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
                       const btVector3& to, btScalar radius, Contact& out);

  // Whether a sphere of `radius` at `centre` (world) already touches or overlaps the shape; false for
  // shapes not solved here.
  static bool touches(const btCollisionShape& shape, const btTransform& pose, const btVector3& centre,
                      btScalar radius);

  // The shape's core (what its margin rounds: a point, a segment or a box) fits in a ball of this radius
  // round the shape's origin; with the margin added, the whole shape does. -1 when not solved here.
  static btScalar boundingRadius(const btCollisionShape& shape);
};

}  // namespace sd::physics_internal
