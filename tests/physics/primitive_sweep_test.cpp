// The closed-form sphere sweep against hit-zone shapes must give what Bullet's convex cast gives: the same
// shapes touched, at the same place along the sweep, with the same contact point and normal. Bullet's cast
// stops when the shapes come within about a millimetre, so distances agree to a few millimetres.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include "engine/physics/primitive_sweep.h"

namespace sd {
namespace {

using physics_internal::PrimitiveSweep;

// Bullet's cast stops once the gap is under about a millimetre; along a sweep that meets the surface at
// a slant that gap is a longer stretch of the sweep.
btScalar tolerance(const btVector3& normal, const btVector3& direction) {
  return 1e-3f + 1.5e-3f / std::max(std::abs(normal.dot(direction.normalized())), btScalar(0.05));
}

struct Reference {
  bool hit = false;
  btScalar fraction = 1;
  btVector3 point{0, 0, 0};
  btVector3 normal{0, 0, 0};
};

struct ClosestSweep : btCollisionWorld::ConvexResultCallback {
  Reference* out = nullptr;
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
    if (!out->hit || r.m_hitFraction < out->fraction) {
      out->hit = true;
      out->fraction = r.m_hitFraction;
      out->point = r.m_hitPointLocal;
      out->normal = r.m_hitNormalLocal.normalized();
    }
    return m_closestHitFraction;
  }
};

// What Bullet's own convex cast finds, as the casts used it before.
Reference bulletSweep(btCollisionShape& shape, const btTransform& pose, const btVector3& from,
                      const btVector3& to, btScalar radius) {
  Reference ref;
  btSphereShape sphere(radius);
  btCollisionObject object;
  object.setCollisionShape(&shape);
  object.setWorldTransform(pose);
  ClosestSweep cb;
  cb.out = &ref;
  btCollisionWorld::objectQuerySingle(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                      btTransform(btQuaternion::getIdentity(), to), &object, &shape, pose, cb,
                                      0.f);
  return ref;
}

struct ShapeCase {
  const char* name;
  std::unique_ptr<btCollisionShape> shape;
};

std::vector<ShapeCase> zoneShapes() {
  std::vector<ShapeCase> shapes;
  shapes.push_back({"head sphere", std::make_unique<btSphereShape>(0.14f)});
  shapes.push_back({"upright capsule", std::make_unique<btCapsuleShape>(0.12f, 0.5f)});
  shapes.push_back({"capsule along x", std::make_unique<btCapsuleShapeX>(0.08f, 0.3f)});
  shapes.push_back({"capsule along z", std::make_unique<btCapsuleShapeZ>(0.1f, 0.0f)});
  shapes.push_back({"chest box", std::make_unique<btBoxShape>(btVector3(0.25f, 0.3f, 0.15f))});
  shapes.push_back({"thin box", std::make_unique<btBoxShape>(btVector3(0.5f, 0.05f, 0.5f))});
  return shapes;
}

std::vector<btTransform> poses() {
  return {
      btTransform(btQuaternion::getIdentity(), btVector3(0, 1, 0)),
      btTransform(btQuaternion(btVector3(0, 1, 0), 0.7f), btVector3(0.3f, 1.2f, -0.2f)),
      btTransform(btQuaternion(btVector3(1, 2, 0.5f).normalized(), 2.1f), btVector3(-0.4f, 0.9f, 0.1f)),
  };
}

void expectSame(const char* what, const Reference& ref, const PrimitiveSweep::Result result,
                const PrimitiveSweep::Contact& mine, const btVector3& from, const btVector3& to) {
  ASSERT_NE(result, PrimitiveSweep::Result::Unsupported) << what;
  ASSERT_EQ(result == PrimitiveSweep::Result::Hit, ref.hit) << what;
  if (!ref.hit) return;
  const btScalar length = (to - from).length();
  const btScalar tol = tolerance(mine.normal, to - from);
  EXPECT_NEAR(mine.fraction * length, ref.fraction * length, tol) << what;
  EXPECT_LT((mine.point - ref.point).length(), tol) << what;
  EXPECT_GT(mine.normal.dot(ref.normal), 0.99f) << what;
}

TEST(PrimitiveSweep, NamedSweepsMatchBulletsConvexCast) {
  // Sweeps in the shape's frame (start, end) that touch it head on, from the side, obliquely, grazing
  // just inside and just outside its rounded edges, or start touching or inside it.
  struct Sweep {
    const char* name;
    btVector3 from, to;
    btScalar radius;
    bool hits;  // whatever the shape and its pose
  } sweeps[] = {
      {"head on along x", {-3, 0, 0}, {3, 0, 0}, 0.175f, true},
      {"head on along z, fine sphere", {0, 0.05f, -4}, {0, 0.05f, 4}, 0.05f, true},
      {"down from above", {0.02f, 3, 0.01f}, {0.02f, -3, 0.01f}, 0.1f, true},
      {"oblique", {-2, 1.1f, -1.5f}, {2, -0.9f, 1.3f}, 0.175f, true},
      {"passing well wide", {-3, 2, 0}, {3, 2, 0}, 0.175f, false},
      {"stops short", {-3, 0, 0}, {-1.5f, 0, 0}, 0.175f, false},
  };
  for (ShapeCase& s : zoneShapes())
    for (const btTransform& pose : poses())
      for (const Sweep& w : sweeps) {
        const btVector3 from = pose(w.from), to = pose(w.to);
        const Reference ref = bulletSweep(*s.shape, pose, from, to, w.radius);
        PrimitiveSweep::Contact mine;
        const auto result = PrimitiveSweep::sphere(*s.shape, pose, from, to, w.radius, mine);
        const std::string what = std::string(s.name) + ", " + w.name;
        expectSame(what.c_str(), ref, result, mine, from, to);
        EXPECT_EQ(result == PrimitiveSweep::Result::Hit, w.hits) << what;
      }
}

TEST(PrimitiveSweep, ASphereThatStartsTouchingOrInsideIsLeftToTheCastersOverlapTest) {
  // Bullet's cast reports such a shape at the start for some shapes and not for others; the casts find
  // them with a contact test at the start instead, so here they are a miss, and said to touch.
  struct Start {
    const char* name;
    btVector3 centre;
    bool touching;
  } starts[] = {
      {"at the centre", {0, 0, 0}, true},
      {"just touching its side", {0, 0, 0}, true},  // moved out below, to the surface less a hair
      {"clear of it", {0, 1.2f, 0}, false},
  };
  const btScalar radius = 0.1f;
  for (ShapeCase& s : zoneShapes())
    for (const btTransform& pose : poses())
      for (const Start& start : starts) {
        btVector3 centre = start.centre;
        if (std::string(start.name) == "just touching its side") {
          // Walk out along x until the sphere stops touching, then back by a tenth of a millimetre.
          while (PrimitiveSweep::touches(*s.shape, pose, pose(centre), radius))
            centre.setX(centre.x() + 1e-4f);
          centre.setX(centre.x() - 1e-4f);
        }
        const std::string what = std::string(s.name) + ", " + start.name;
        EXPECT_EQ(PrimitiveSweep::touches(*s.shape, pose, pose(centre), radius), start.touching) << what;
        const btVector3 from = pose(centre), to = pose(btVector3(3, 0.1f, 0));
        PrimitiveSweep::Contact c;
        const auto result = PrimitiveSweep::sphere(*s.shape, pose, from, to, radius, c);
        if (!start.touching)
          expectSame(what.c_str(), bulletSweep(*s.shape, pose, from, to, radius), result, c, from, to);
        if (start.touching) {
          EXPECT_EQ(result, PrimitiveSweep::Result::Miss) << what;
        }
      }
}

TEST(PrimitiveSweep, GrazingAndZeroLengthSweepsMatchBulletsConvexCast) {
  // Past the box's corner and edge and the capsule's end ball, 5 mm inside and 5 mm outside its reach.
  struct Case {
    const char* name;
    btCollisionShape* shape;
    btVector3 from, to;
    btScalar radius;
    bool hits;
  };
  btBoxShape box(btVector3(0.25f, 0.3f, 0.15f));
  btCapsuleShape capsule(0.12f, 0.5f);
  btSphereShape ball(0.14f);
  const btScalar r = 0.1f;
  // Bullet rounds the box's edges by its margin: the core's corner, grown by margin and r, reaches this
  // far along (1, 1, 1).
  const btVector3 core = box.getHalfExtentsWithoutMargin();
  const btVector3 corner = core;
  const btVector3 diagonal = btVector3(1, 1, 1).normalized();
  const btVector3 across = btVector3(1, -1, 0).normalized();
  const btScalar reach = box.getMargin() + r;
  const btVector3 edge(core.x(), core.y(), 0);  // the core's edge along z, top right
  const btVector3 edgeOut = btVector3(1, 1, 0).normalized();
  std::vector<Case> cases = {
      {"box corner, just inside", &box, corner + diagonal * (reach - 0.005f) - across * 3,
       corner + diagonal * (reach - 0.005f) + across * 3, r, true},
      {"box corner, just outside", &box, corner + diagonal * (reach + 0.005f) - across * 3,
       corner + diagonal * (reach + 0.005f) + across * 3, r, false},
      {"box top face, just inside",
       &box,
       {-3, core.y() + reach - 0.005f, 0},
       {3, core.y() + reach - 0.005f, 0},
       r,
       true},
      {"box top face, just outside",
       &box,
       {-3, core.y() + reach + 0.005f, 0},
       {3, core.y() + reach + 0.005f, 0},
       r,
       false},
      {"box edge along z, just inside", &box, edge + edgeOut * (reach - 0.005f) - btVector3(0, 0, 3),
       edge + edgeOut * (reach - 0.005f) + btVector3(0, 0, 3), r, true},
      {"box edge along z, just outside", &box, edge + edgeOut * (reach + 0.005f) - btVector3(0, 0, 3),
       edge + edgeOut * (reach + 0.005f) + btVector3(0, 0, 3), r, false},
      {"capsule end ball, just inside",
       &capsule,
       {-3, 0.25f + 0.12f + r - 0.005f, 0},
       {3, 0.25f + 0.12f + r - 0.005f, 0},
       r,
       true},
      {"capsule side, just outside",
       &capsule,
       {0.12f + r + 0.005f, -3, 0},
       {0.12f + r + 0.005f, 3, 0},
       r,
       false},
      {"ball, just inside", &ball, {-3, 0.14f + r - 0.005f, 0}, {3, 0.14f + r - 0.005f, 0}, r, true},
      {"zero length, clear", &box, {1, 0, 0}, {1, 0, 0}, r, false},
      {"zero length, inside", &capsule, {0, 0.1f, 0}, {0, 0.1f, 0}, r, false},
  };
  const btTransform pose = btTransform::getIdentity();
  for (const Case& c : cases) {
    const Reference ref = bulletSweep(*c.shape, pose, c.from, c.to, c.radius);
    PrimitiveSweep::Contact mine;
    const auto result = PrimitiveSweep::sphere(*c.shape, pose, c.from, c.to, c.radius, mine);
    expectSame(c.name, ref, result, mine, c.from, c.to);
    EXPECT_EQ(result == PrimitiveSweep::Result::Hit, c.hits) << c.name;
  }
}

TEST(PrimitiveSweep, ScatteredSweepsMatchBulletsConvexCast) {
  // Sweeps through a box round each shape in every direction; those that pass within a few millimetres
  // of touching are left out, where Bullet's cast and the exact answer may differ on hit or miss.
  std::uint32_t state = 12345;
  auto uniform = [&](btScalar lo, btScalar hi) {
    state = state * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<btScalar>(state >> 8) / static_cast<btScalar>(1u << 24);
  };
  int compared = 0, hits = 0;
  for (ShapeCase& s : zoneShapes())
    for (const btTransform& pose : poses())
      for (int i = 0; i < 150; ++i) {
        const btVector3 start(uniform(-2, 2), uniform(-2, 2), uniform(-2, 2));
        const btVector3 from = pose(start);
        // Roughly through the shape and on, or stopping anywhere on the way.
        const btVector3 to =
            pose(-start * uniform(0.2f, 1.2f) +
                 btVector3(uniform(-0.6f, 0.6f), uniform(-0.6f, 0.6f), uniform(-0.6f, 0.6f)));
        const btScalar radius = uniform(0.03f, 0.2f);
        if (PrimitiveSweep::touches(*s.shape, pose, from, radius + 0.004f)) continue;
        PrimitiveSweep::Contact narrower, wider, mine;
        const bool clearlyIn = PrimitiveSweep::sphere(*s.shape, pose, from, to, radius - 0.004f, narrower) ==
                               PrimitiveSweep::Result::Hit;
        const bool clearlyOut = PrimitiveSweep::sphere(*s.shape, pose, from, to, radius + 0.004f, wider) ==
                                PrimitiveSweep::Result::Miss;
        if (!clearlyIn && !clearlyOut) continue;
        const auto result = PrimitiveSweep::sphere(*s.shape, pose, from, to, radius, mine);
        // Near the start the exact answer and Bullet's disagree on "already touching".
        if (result == PrimitiveSweep::Result::Hit && mine.fraction * (to - from).length() < 0.01f) continue;
        const Reference ref = bulletSweep(*s.shape, pose, from, to, radius);
        const std::string what = std::string(s.name) + ", sweep " + std::to_string(i);
        expectSame(what.c_str(), ref, result, mine, from, to);
        ++compared;
        hits += ref.hit ? 1 : 0;
      }
  // The set must hold both answers in numbers, or it shows nothing.
  EXPECT_GT(hits, 200);
  EXPECT_GT(compared - hits, 200);
}

TEST(PrimitiveSweep, ShapesNotSolvedHereAreLeftToBullet) {
  btCylinderShape cylinder(btVector3(0.2f, 0.5f, 0.2f));
  btBoxShape scaled(btVector3(0.2f, 0.2f, 0.2f));
  scaled.setLocalScaling(btVector3(2, 1, 1));
  PrimitiveSweep::Contact c;
  const btTransform pose = btTransform::getIdentity();
  for (btCollisionShape* shape :
       {static_cast<btCollisionShape*>(&cylinder), static_cast<btCollisionShape*>(&scaled)}) {
    EXPECT_EQ(PrimitiveSweep::sphere(*shape, pose, {-3, 0, 0}, {3, 0, 0}, 0.1f, c),
              PrimitiveSweep::Result::Unsupported);
    EXPECT_LT(PrimitiveSweep::boundingRadius(*shape), 0);
  }
}

}  // namespace
}  // namespace sd
