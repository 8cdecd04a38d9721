#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/physics_world_impl.h"

namespace sd {

using namespace physics_internal;

// --- casts -------------------------------------------------------------------------------------------------

void PhysicsWorld::rayCastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                              int layerMask, std::vector<RayHit>& hits) {
  hits.clear();
  const float length = glm::length(direction);
  if (!(length > 1e-8f) || !(maxDistance > 0.f) || !std::isfinite(maxDistance)) return;
  if (impl_->needsSync) impl_->syncAll();
  const glm::vec3 to = origin + direction / length * maxDistance;
  Impl::RayHits cb;
  cb.impl = impl_.get();
  cb.mask = static_cast<std::uint32_t>(layerMask);
  cb.hitTriggers = queriesHitTriggers;
  cb.out = &impl_->rawHits;
  cb.from = toBullet(origin);
  cb.to = toBullet(to);
  cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
  impl_->rawHits.clear();
  impl_->dynamics.rayTest(cb.from, cb.to, cb);
  impl_->finishHits(maxDistance, hits);
}

void PhysicsWorld::lineCastAll(const glm::vec3& from, const glm::vec3& to, int layerMask,
                               std::vector<RayHit>& hits) {
  rayCastAll(from, to - from, glm::length(to - from), layerMask, hits);
}

bool PhysicsWorld::lineCast(const glm::vec3& from, const glm::vec3& to, int layerMask) {
  struct AnyHit : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    const Impl* impl = nullptr;
    std::uint32_t mask = 0;
    bool hitTriggers = true;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return impl->passesQuery(static_cast<btCollisionObject*>(proxy->m_clientObject), mask, hitTriggers);
    }
  };
  if (!(glm::length(to - from) > 1e-8f)) return false;
  if (impl_->needsSync) impl_->syncAll();
  AnyHit cb(toBullet(from), toBullet(to));
  cb.impl = impl_.get();
  cb.mask = static_cast<std::uint32_t>(layerMask);
  cb.hitTriggers = queriesHitTriggers;
  cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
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
  if (!(radius > 0.f) || !std::isfinite(radius) || !(height >= 2.f * radius) || !std::isfinite(height))
    return;
  // Bullet's capsule is upright along y, measured between the centres of its round ends.
  btCapsuleShape capsule(radius, height - 2.f * radius);
  sweepAll(capsule, centre, direction, maxDistance, layerMask, hits);
}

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
  const btTransform from(btQuaternion::getIdentity(), toBullet(origin));
  const btTransform to(btQuaternion::getIdentity(), toBullet(origin + unit * maxDistance));
  impl_->dynamics.convexSweepTest(&shape, from, to, sweep, 0.f);

  // The sweep does not see what the shape already overlaps where it starts.
  btCollisionObject probe;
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
}  // namespace sd
