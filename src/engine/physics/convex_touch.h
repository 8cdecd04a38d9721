#pragma once

// Internal to the physics folder: a cheap first look at a trigger pair, before Bullet's contact test.
// Bullet answers "is it inside or touching?" by building a contact manifold, and for shapes sunk deep
// into each other (an NPC standing in a zone) that takes its full penetration search every step. Most
// pairs are plainly inside or plainly apart; only the ones near touching need Bullet's own answer.

class btCollisionShape;
class btTransform;

namespace sd {

enum class ConvexTouchResult {
  Touching,   // sunk into each other by more than a millimetre: every Bullet contact test says touching
  Apart,      // farther apart than any Bullet contact test reports within `touchDistance`
  AskBullet,  // near touching, or shapes other than spheres, capsules and boxes
};

// Looks at two shapes at their world poses. The distance is measured as Bullet's distance search takes
// the shapes (a sphere or capsule exactly, a box as its core shrunk by its margin with the margin rounded
// back on); "apart" allows for the sharp corners some of Bullet's box tests use instead.
ConvexTouchResult convexTouch(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b,
                              const btTransform& tb, float touchDistance);

}  // namespace sd
