/*
 * Answers ray, line, sphere and capsule casts and overlap queries against the Bullet world,
 * syncing it first when a change is pending. The casts that list all hits work in stages: Bullet's
 * query gathers raw hits and the clusters it met, the clusters are then tested child by child, and
 * finishHits() fills the caller's list. Shape sweeps also run a contact test at the starting pose.
 * The raw lists and the list of met clusters are scratch space shared through Impl, so one query
 * has to finish before the next starts.
 */
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/physics_world_impl.h"
#include "engine/physics/primitive_sweep.h"

namespace sd {

using namespace physics_internal;

// --- casts -------------------------------------------------------------------------------------------------

namespace {

// Hands one child's hit on to the cast's own callback with the child index a compound would report.
struct ChildRay : btCollisionWorld::RayResultCallback {
  btCollisionWorld::RayResultCallback* inner = nullptr;
  int child = -1;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    btCollisionWorld::LocalShapeInfo info;
    info.m_shapePart = -1;
    // A cast against a bare child shape does not say which child it was, so the index is written
    // here, where shapeOf() expects it.
    info.m_triangleIndex = child;
    // The forwarded result points at info on this stack frame, so the inner callback must read it
    // during the call and not keep the pointer.
    btCollisionWorld::LocalRayResult forwarded(r.m_collisionObject, &info, r.m_hitNormalLocal,
                                               r.m_hitFraction);
    const btScalar f = inner->addSingleResult(forwarded, normalInWorldSpace);
    // The inner callback decides how far the search still reaches. Copying its fraction back holds
    // the rest of Bullet's test of this child to the same limit.
    m_closestHitFraction = inner->m_closestHitFraction;
    return f;
  }
};

struct ChildSweep : btCollisionWorld::ConvexResultCallback {
  btCollisionWorld::ConvexResultCallback* inner = nullptr;
  int child = -1;
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    btCollisionWorld::LocalShapeInfo info;
    info.m_shapePart = -1;
    info.m_triangleIndex = child;
    btCollisionWorld::LocalConvexResult forwarded(r.m_hitCollisionObject, &info, r.m_hitNormalLocal,
                                                  r.m_hitPointLocal, r.m_hitFraction);
    const btScalar f = inner->addSingleResult(forwarded, normalInWorldSpace);
    m_closestHitFraction = inner->m_closestHitFraction;
    return f;
  }
};

// Whether the segment passes through the box grown by `grow` on every side.
bool segmentMeetsBox(const btVector3& from, const btVector3& to, btVector3 lo, btVector3 hi,
                     const btVector3& grow) {
  // Sweeping a shape past a box is treated as a line past a larger box. This can let through a
  // near miss at the corners, but does not drop a real hit, so it serves as a filter before the
  // exact test.
  lo -= grow;
  hi += grow;
  // The parameter is read as well as written: 1 lets the test reach the end of the segment, and a
  // box beyond that is missed. A segment that starts inside the box counts as meeting it.
  btScalar param = 1;
  btVector3 normal;
  return btRayAabb(from, to, lo, hi, param, normal);
}

}  // namespace

// Tests the clusters gathered by the rayTest() just before, so it must run after that call and
// with the same ray. Each child is placed by combining its own transform with the cluster's, and
// its hits go to the same callback as the hits on plain objects.
void PhysicsWorld::Impl::castThroughClusters(const btVector3& from, const btVector3& to, std::uint32_t mask,
                                             btCollisionWorld::RayResultCallback& callback) {
  const btTransform fromPose(btQuaternion::getIdentity(), from);
  const btTransform toPose(btQuaternion::getIdentity(), to);
  ChildRay child;
  child.inner = &callback;
  // Bullet reads the flags from the callback it is given, which is the wrapper here. Without this
  // copy the cast's flags would be lost for children.
  child.m_flags = callback.m_flags;
  for (btCollisionObject* o : metClusters) {
    auto& cluster = *static_cast<PhysicsClusterSlot*>(o->getUserPointer());
    const btTransform& root = o->getWorldTransform();
    for (int i = 0; i < static_cast<int>(cluster.children.size()); ++i) {
      // The mask is checked again for each child, so a child can be left out although its cluster
      // was met.
      if (!childPasses(o, *cluster.children[i], mask)) continue;
      const btCollisionShape* shape = cluster.compound->getChildShape(i);
      const btTransform pose = root * cluster.compound->getChildTransform(i);
      btVector3 lo, hi;
      shape->getAabb(pose, lo, hi);
      if (!segmentMeetsBox(from, to, lo, hi, btVector3(0, 0, 0))) continue;
      child.child = i;
      // Taken afresh for each child, because a hit on an earlier one may have shortened the
      // callback's reach.
      child.m_closestHitFraction = callback.m_closestHitFraction;
      btCollisionWorld::rayTestSingle(fromPose, toPose, o, shape, pose, child);
    }
  }
  metClusters.clear();
}

// Does for a swept shape what castThroughClusters() does for a ray, and likewise depends on the
// list left by the query just before. Each child goes through a cheap distance filter and a closed
// form where these apply, and otherwise through a box filter and Bullet's own cast.
void PhysicsWorld::Impl::sweepThroughClusters(const btConvexShape& shape, const btTransform& from,
                                              const btTransform& to, std::uint32_t mask,
                                              btCollisionWorld::ConvexResultCallback& callback) {
  btVector3 castLo, castHi;
  shape.getAabb(btTransform::getIdentity(), castLo, castHi);
  // Half the shape's bounding box on each axis: a sphere of radius 0.5 has a box 1 across and
  // grows the child's box by 0.5 on every side.
  const btVector3 grow = (castHi - castLo) * 0.5f;
  // A sphere (the sight sweeps) is solved in closed form against the hit zones' spheres, capsules and
  // boxes; anything else takes Bullet's convex cast.
  const bool sphere = shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE;
  const btScalar radius = sphere ? static_cast<const btSphereShape&>(shape).getRadius() : 0;
  const btVector3 start = from.getOrigin();
  const btVector3 path = to.getOrigin() - start;
  const btScalar pathLength2 = path.length2();
  ChildSweep child;
  child.inner = &callback;
  for (btCollisionObject* o : metClusters) {
    auto& cluster = *static_cast<PhysicsClusterSlot*>(o->getUserPointer());
    const btTransform& root = o->getWorldTransform();
    for (int i = 0; i < static_cast<int>(cluster.children.size()); ++i) {
      if (!childPasses(o, *cluster.children[i], mask)) continue;
      const btCollisionShape* childShape = cluster.compound->getChildShape(i);
      const btTransform pose = root * cluster.compound->getChildTransform(i);
      // A negative bound sends the child straight to the box filter and Bullet's cast below. That
      // is so for every child when the swept shape is not a sphere.
      const btScalar bound = sphere ? physics_internal::PrimitiveSweep::boundingRadius(*childShape) : -1;
      if (bound >= 0) {
        // Far from the sweep's path: not worth an exact test.
        const btVector3 centre = pose.getOrigin();
        // Finds the point of the path nearest to the child's centre, as a fraction of the path.
        // With a path from the origin to (10, 0, 0) and a centre at (4, 3, 0), it is 40 / 100 =
        // 0.4, so the distance is 3. A bound of 1 and a radius of 0.5 reach only 1.5, and the
        // child is skipped. A path of no length uses its start.
        const btScalar along =
            pathLength2 > 0 ? std::clamp((centre - start).dot(path) / pathLength2, btScalar(0), btScalar(1))
                            : 0;
        const btScalar reach = bound + radius;
        if ((start + path * along - centre).length2() > reach * reach) continue;
        physics_internal::PrimitiveSweep::Contact contact;
        const auto result = physics_internal::PrimitiveSweep::sphere(*childShape, pose, start, to.getOrigin(),
                                                                     radius, contact);
        // A miss is final and a hit is reported here. Any other result falls through to Bullet's
        // cast below.
        if (result == physics_internal::PrimitiveSweep::Result::Miss) continue;
        if (result == physics_internal::PrimitiveSweep::Result::Hit) {
          // This hit does not pass through Bullet's cast, so the comparison with the closest hit
          // so far is made here. Written as a negation, it also drops a fraction that is not a
          // number.
          if (!(contact.fraction < callback.m_closestHitFraction)) continue;
          btCollisionWorld::LocalShapeInfo info;
          info.m_shapePart = -1;
          info.m_triangleIndex = i;
          btCollisionWorld::LocalConvexResult hit(o, &info, contact.normal, contact.point, contact.fraction);
          // The true tells the callback that the normal is already in world axes and must not be
          // turned by the object's pose.
          callback.addSingleResult(hit, true);
          continue;
        }
      }
      btVector3 lo, hi;
      childShape->getAabb(pose, lo, hi);
      if (!segmentMeetsBox(from.getOrigin(), to.getOrigin(), lo, hi, grow)) continue;
      child.child = i;
      child.m_closestHitFraction = callback.m_closestHitFraction;
      btCollisionWorld::objectQuerySingle(&shape, from, to, o, childShape, pose, child, 0.f);
    }
  }
  // Emptied once used, so that these objects are not tested again by a later query.
  metClusters.clear();
}

void PhysicsWorld::rayCastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                              int layerMask, std::vector<RayHit>& hits) {
  hits.clear();
  const float length = glm::length(direction);
  // The negated comparisons also reject values that are not numbers, since any comparison with one
  // is false. An infinite distance would give an end point Bullet cannot use.
  if (!(length > 1e-8f) || !(maxDistance > 0.f) || !std::isfinite(maxDistance)) return;
  if (impl_->needsSync) impl_->syncAll();
  // The direction need not be of unit length: from the origin, (0, 0, 5) with a distance of 2 ends
  // at (0, 0, 2).
  const glm::vec3 to = origin + direction / length * maxDistance;
  Impl::RayHits cb;
  cb.impl = impl_.get();
  cb.mask = static_cast<std::uint32_t>(layerMask);
  cb.hitTriggers = queriesHitTriggers;
  cb.out = &impl_->rawHits;
  cb.from = toBullet(origin);
  cb.to = toBullet(to);
  // Makes mesh triangles one-sided, so a ray that reaches one from behind goes on through it.
  cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
  cb.clusters = &impl_->metClusters;
  impl_->rawHits.clear();
  impl_->metClusters.clear();
  ++impl_->queries;
  impl_->dynamics.rayTest(cb.from, cb.to, cb);
  // Has to follow rayTest(), which fills the cluster list, and come before finishHits(), which
  // needs the hits of both.
  impl_->castThroughClusters(cb.from, cb.to, cb.mask, cb);
  impl_->finishHits(maxDistance, hits);
}

void PhysicsWorld::lineCastAll(const glm::vec3& from, const glm::vec3& to, int layerMask,
                               std::vector<RayHit>& hits) {
  // The unscaled difference serves as the direction, since rayCastAll() normalises it. When both
  // ends coincide, the length is 0 and the result is an empty list.
  rayCastAll(from, to - from, glm::length(to - from), layerMask, hits);
}

// Only says whether something is in the way, so it needs neither the raw lists nor the separate
// pass over clusters. Bullet walks the children of a compound itself, and the callback filters
// them one at a time.
bool PhysicsWorld::lineCast(const glm::vec3& from, const glm::vec3& to, int layerMask) {
  struct AnyHit : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    const Impl* impl = nullptr;
    std::uint32_t mask = 0;
    bool hitTriggers = true;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return impl->passesQuery(static_cast<btCollisionObject*>(proxy->m_clientObject), mask, hitTriggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      const PhysicsShapeSlot* s =
          Impl::shapeOf(r.m_collisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
      // Returning the fraction unchanged ignores this hit and leaves the ray at its present
      // length, so a child outside the mask does not hide what lies behind it.
      if (s && !Impl::childPasses(r.m_collisionObject, *s, mask)) return m_closestHitFraction;
      return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
  };
  if (!(glm::length(to - from) > 1e-8f)) return false;
  if (impl_->needsSync) impl_->syncAll();
  AnyHit cb(toBullet(from), toBullet(to));
  cb.impl = impl_.get();
  cb.mask = static_cast<std::uint32_t>(layerMask);
  cb.hitTriggers = queriesHitTriggers;
  cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
  ++impl_->queries;
  impl_->dynamics.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
  return cb.hasHit();
}

void PhysicsWorld::sphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                 float maxDistance, int layerMask, std::vector<RayHit>& hits) {
  hits.clear();
  if (!(radius > 0.f) || !std::isfinite(radius)) return;
  btSphereShape sphere(radius);
  sweepAll(sphere, origin, direction, maxDistance, layerMask, hits);
}

void PhysicsWorld::capsuleCastAll(const glm::vec3& centre, float radius, float height,
                                  const glm::vec3& direction, float maxDistance, int layerMask,
                                  std::vector<RayHit>& hits) {
  hits.clear();
  // The height includes both round ends, so it cannot be less than twice the radius. A radius of
  // 0.5 and a height of 1.8 leave 0.8 between the centres of the ends; a height of 1 leaves 0,
  // which is a sphere.
  if (!(radius > 0.f) || !std::isfinite(radius) || !(height >= 2.f * radius) || !std::isfinite(height))
    return;
  // Bullet's capsule is upright along y, measured between the centres of its round ends.
  btCapsuleShape capsule(radius, height - 2.f * radius);
  sweepAll(capsule, centre, direction, maxDistance, layerMask, hits);
}

// The shared body of the sphere and capsule casts. The shape keeps its orientation along the way,
// as both poses have the identity rotation. Hits from the sweep, the clusters and the starting
// overlaps collect in one raw list before finishHits() runs.
void PhysicsWorld::sweepAll(const btConvexShape& shape, const glm::vec3& origin, const glm::vec3& direction,
                            float maxDistance, int layerMask, std::vector<RayHit>& hits) {
  hits.clear();
  const float length = glm::length(direction);
  if (!(length > 1e-8f) || !(maxDistance > 0.f) || !std::isfinite(maxDistance)) return;
  if (impl_->needsSync) impl_->syncAll();
  const glm::vec3 unit = direction / length;
  impl_->rawHits.clear();

  Impl::SweepHits sweep;
  sweep.impl = impl_.get();
  sweep.mask = static_cast<std::uint32_t>(layerMask);
  sweep.hitTriggers = queriesHitTriggers;
  sweep.out = &impl_->rawHits;
  sweep.clusters = &impl_->metClusters;
  impl_->metClusters.clear();
  const btTransform from(btQuaternion::getIdentity(), toBullet(origin));
  const btTransform to(btQuaternion::getIdentity(), toBullet(origin + unit * maxDistance));
  ++impl_->queries;
  impl_->dynamics.convexSweepTest(&shape, from, to, sweep, 0.f);
  impl_->sweepThroughClusters(shape, from, to, sweep.mask, sweep);

  // The sweep does not see what the shape already overlaps where it starts.
  btCollisionObject probe;
  // Bullet's setter takes a non-const pointer. The probe keeps that pointer, so the shape has to
  // outlive it; here both are local to the running query.
  probe.setCollisionShape(const_cast<btConvexShape*>(&shape));
  probe.setWorldTransform(from);
  Impl::StartOverlaps overlaps;
  overlaps.impl = impl_.get();
  overlaps.probe = &probe;
  overlaps.mask = sweep.mask;
  overlaps.hitTriggers = queriesHitTriggers;
  overlaps.backwards = -unit;
  overlaps.out = &impl_->rawHits;
  impl_->dynamics.contactTest(&probe, overlaps);

  impl_->finishHits(maxDistance, hits);
}
namespace {

struct OverlapPoints : btCollisionWorld::ContactResultCallback {
  const PhysicsWorld::Impl* impl = nullptr;
  const btCollisionObject* probe = nullptr;
  std::uint32_t mask = 0;
  bool hitTriggers = true;
  std::vector<PhysicsWorld::Impl::RawOverlap>* out = nullptr;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return impl->passesQuery(static_cast<btCollisionObject*>(proxy->m_clientObject), mask, hitTriggers);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Bullet also reports points where the shapes are close but still apart. Those are dropped,
    // while a distance of exactly 0 stays as a touch of depth 0.
    if (cp.getDistance() > 0.f) return 0;
    // The probe may arrive as either object of the pair. The child index, the surface point and
    // the sign of the normal all depend on which one it is.
    const bool firstIsProbe = w0->getCollisionObject() == probe;
    const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
    PhysicsShapeSlot* s = PhysicsWorld::Impl::shapeOf(other, firstIsProbe ? index1 : index0);
    if (!s || !PhysicsWorld::Impl::childPasses(other, *s, mask)) return 0;
    Overlap o;
    o.shape = s->shape;
    o.object = &s->shape->object();
    o.body = s->body ? s->body->body : nullptr;
    o.point = toGlm(firstIsProbe ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA());
    // Bullet's normal points from the second object towards the first.
    const glm::vec3 n = toGlm(cp.m_normalWorldOnB);
    o.normal = firstIsProbe ? n : -n;
    o.depth = -cp.getDistance();
    // The list's size before the push serves as the arrival number, which later settles ties in
    // the sort.
    out->push_back({s->serial, static_cast<std::uint32_t>(out->size()), o});
    return 0;
  }
};

}  // namespace

void PhysicsWorld::overlapSphere(const glm::vec3& centre, float radius, int layerMask,
                                 std::vector<Overlap>& out) {
  out.clear();
  if (!(radius > 0.f) || !std::isfinite(radius)) return;
  btSphereShape sphere(radius);
  overlapAll(sphere, centre, layerMask, out);
}

void PhysicsWorld::overlapCapsule(const glm::vec3& centre, float radius, float height, int layerMask,
                                  std::vector<Overlap>& out) {
  out.clear();
  if (!(radius > 0.f) || !std::isfinite(radius) || !(height >= 2.f * radius) || !std::isfinite(height))
    return;
  btCapsuleShape capsule(radius, height - 2.f * radius);
  overlapAll(capsule, centre, layerMask, out);
}

void PhysicsWorld::overlapAll(const btConvexShape& shape, const glm::vec3& centre, int layerMask,
                              std::vector<Overlap>& out) {
  out.clear();
  if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(centre.z)) return;
  if (impl_->needsSync) impl_->syncAll();
  ++impl_->queries;
  btCollisionObject probe;
  probe.setCollisionShape(const_cast<btConvexShape*>(&shape));
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBullet(centre)));
  auto& raw = impl_->rawOverlaps;
  raw.clear();
  OverlapPoints points;
  points.impl = impl_.get();
  points.probe = &probe;
  points.mask = static_cast<std::uint32_t>(layerMask);
  points.hitTriggers = queriesHitTriggers;
  points.out = &raw;
  impl_->dynamics.contactTest(&probe, points);
  // Groups the points by shape serial, deepest first within a shape. Serial 7 at 0.1, serial 3 at
  // 0.2 and serial 7 at 0.4 come out as 3, then 7 at 0.4, then 7 at 0.1. The arrival number
  // differs for each point, so no two compare equal and the order does not depend on the sort
  // being stable.
  std::sort(raw.begin(), raw.end(), [](const Impl::RawOverlap& a, const Impl::RawOverlap& b) {
    if (a.serial != b.serial) return a.serial < b.serial;
    if (a.overlap.depth != b.overlap.depth) return a.overlap.depth > b.overlap.depth;
    return a.order < b.order;
  });
  for (const auto& r : raw) out.push_back(r.overlap);
  raw.clear();
}

// Adds up the change counters of the layers in the mask: mask 5 (binary 101) takes layers 0 and 2,
// and -1 takes all 32. The sum is meant for comparison with an earlier one for the same mask, as
// sums for different masks say nothing about each other.
std::uint64_t PhysicsWorld::solidChangeCount(int layerMask) const {
  std::uint64_t sum = 0;
  const auto mask = static_cast<std::uint32_t>(layerMask);
  for (int layer = 0; layer < 32; ++layer)
    if ((mask >> layer) & 1u) sum += impl_->layerChanges[layer];
  return sum;
}

// Counts queries that reached Bullet. A call turned away for its input adds nothing, and a sweep
// adds one although it runs several tests.
std::uint64_t PhysicsWorld::queryCount() const {
  return impl_->queries;
}

}  // namespace sd
