#pragma once

// Internal to the physics folder: the state behind PhysicsWorld, shared by its slot and step code, its
// contact code and its casts. Never include this from outside engine/physics.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include "engine/physics/capsule_shape.h"
#include "engine/physics/collision_shape.h"
#include "engine/physics/mesh_shape.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_slots.h"
#include "engine/physics/physics_world.h"
#include "engine/scene_object.h"

namespace sd {
namespace physics_internal {

// Contact points farther apart than this do not count as touching (Bullet keeps points up to 0.02).
inline constexpr float kTouchDistance = 0.01f;
inline constexpr std::size_t kHitListRoom = PhysicsWorld::kCastHitRoom;
// A mesh reports every triangle a cast crosses before finishHits keeps the nearest per shape.
inline constexpr std::size_t kRawHitRoom = 8 * kHitListRoom;
inline constexpr std::size_t kIgnoredPairRoom = 4096;
// Touching pairs of a busy step (a crowd pressing on the player and on the props), set aside up front so
// that a new most-ever count of contacts in some later frame does not reach for the heap.
inline constexpr std::size_t kContactPairRoom = 512;
inline constexpr float kPoseEpsilon = 1e-6f;

inline bool samePose(const glm::vec3& p0, const glm::quat& r0, const glm::vec3& p1, const glm::quat& r1) {
  const glm::vec3 dp = p0 - p1;
  if (glm::dot(dp, dp) > kPoseEpsilon * kPoseEpsilon) return false;
  return std::abs(glm::dot(r0, r1)) > 1.f - 1e-7f;
}

// An unordered pair of shapes, kept with the lower serial first so that pair lists sort the same way on
// every run.
struct ShapePair {
  std::uint64_t first = 0, second = 0;
  CollisionShape* a = nullptr;
  CollisionShape* b = nullptr;
  bool operator<(const ShapePair& o) const { return first != o.first ? first < o.first : second < o.second; }
  bool operator==(const ShapePair& o) const { return first == o.first && second == o.second; }
};

inline ShapePair makePair(PhysicsShapeSlot& x, PhysicsShapeSlot& y) {
  if (x.serial < y.serial) return {x.serial, y.serial, x.shape, y.shape};
  return {y.serial, x.serial, y.shape, x.shape};
}

enum class TriggerEventKind { Enter, Stay, Exit };

struct TriggerEvent {
  TriggerEventKind kind;
  ShapePair pair;
};

struct PendingContact {
  ShapePair pair;
  Contact forA;  // as seen by pair.a
  Contact forB;
};

struct RawHit {
  CollisionShape* shape = nullptr;
  PhysicsBody* body = nullptr;
  std::uint64_t serial = 0;
  float fraction = 0;
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f};
};

template <class Hook>
void deliver(CollisionShape& self, Hook hook) {
  SceneObject& o = self.object();
  for (std::size_t i = 0; i < o.components().size(); ++i) {
    Component* c = o.components()[i].get();
    if (c->isActiveAndEnabled()) hook(*c);
  }
}

}  // namespace physics_internal

struct PhysicsWorld::Impl {
  using ShapePair = physics_internal::ShapePair;
  using TriggerEventKind = physics_internal::TriggerEventKind;
  using TriggerEvent = physics_internal::TriggerEvent;
  using PendingContact = physics_internal::PendingContact;
  using RawHit = physics_internal::RawHit;

  // Keeps pairs that can never produce a response out of the narrow phase: triggers (they are tested
  // with contactTest), pairs without a dynamic body, and ignored pairs.
  struct PairFilter : btOverlapFilterCallback {
    Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      return impl->mayCollide(static_cast<btCollisionObject*>(p0->m_clientObject),
                              static_cast<btCollisionObject*>(p1->m_clientObject));
    }
  };

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;
  glm::vec3 gravity{0.f, -9.81f, 0.f};

  std::vector<std::unique_ptr<PhysicsShapeSlot>> shapes;
  std::vector<std::unique_ptr<PhysicsBodySlot>> bodies;
  std::vector<std::unique_ptr<PhysicsClusterSlot>> clusters;  // in the order they formed
  std::uint64_t nextSerial = 1;
  bool needsSync = true;

  std::vector<ShapePair> triggerPairs, triggerScratch;
  std::vector<TriggerEvent> triggerEvents;
  std::vector<ShapePair> collisionPairs, collisionScratch;
  std::vector<PendingContact> pendingContacts;
  std::vector<RawHit> rawHits;
  // Shapes whose contacts are ignored, as (lower address, higher address), sorted: one list for the
  // world, with room set aside, so a ragdoll settling into a crowd adds pairs without touching the heap.
  using IgnoredPair = std::pair<const CollisionShape*, const CollisionShape*>;
  std::vector<IgnoredPair> ignoredPairs;

  Impl() {
    filter.impl = this;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    dynamics.setGravity(toBullet(gravity));
    // Static geometry moves only when its object does; syncTransforms updates those bounds itself.
    dynamics.setForceUpdateAllAabbs(false);
    // Shapes of one compound body that were told to ignore each other's partner make no contact.
    gCompoundChildShapePairCallback = &childPairAllowed;
    gCompoundCompoundChildShapePairCallback = &childPairAllowed;
    rawHits.reserve(physics_internal::kRawHitRoom);
    ignoredPairs.reserve(physics_internal::kIgnoredPairRoom);
    collisionPairs.reserve(physics_internal::kContactPairRoom);
    collisionScratch.reserve(physics_internal::kContactPairRoom);
    pendingContacts.reserve(physics_internal::kContactPairRoom);
    metClusters.reserve(physics_internal::kRawHitRoom);
    triggerCandidates.reserve(physics_internal::kRawHitRoom);
    openChildren.reserve(physics_internal::kRawHitRoom);
  }

  ~Impl() {
    for (auto& c : clusters) {
      if (c->inWorld) dynamics.removeRigidBody(c->rigid.get());
      for (PhysicsBodySlot* m : c->members) m->cluster = nullptr;
    }
    clusters.clear();
    for (auto& s : shapes) {
      if (s->object) dynamics.removeCollisionObject(s->object.get());
      s->shape->physics_ = nullptr;
      s->shape->slot_ = nullptr;
    }
    for (auto& b : bodies) {
      if (b->inWorld) dynamics.removeRigidBody(b->rigid.get());
      b->body->physics_ = nullptr;
      b->body->slot_ = nullptr;
    }
  }

  // --- slot lookups ---
  static bool childPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
    const auto* sa = static_cast<const PhysicsShapeSlot*>(a->getUserPointer());
    const auto* sb = static_cast<const PhysicsShapeSlot*>(b->getUserPointer());
    return !sa || !sb || !sa->shape->ignores(*sb->shape);
  }

  static PhysicsShapeSlot* shapeOf(const btCollisionObject* o, int childIndex) {
    if (!o) return nullptr;
    if (o->getUserIndex() == kOwnedByShape) return static_cast<PhysicsShapeSlot*>(o->getUserPointer());
    if (o->getUserIndex() == kOwnedByCluster) {
      auto* cluster = static_cast<PhysicsClusterSlot*>(o->getUserPointer());
      if (childIndex < 0 || childIndex >= static_cast<int>(cluster->children.size())) return nullptr;
      return cluster->children[childIndex];
    }
    if (o->getUserIndex() != kOwnedByBody) return nullptr;
    auto* body = static_cast<PhysicsBodySlot*>(o->getUserPointer());
    if (body->children.empty()) return nullptr;
    if (childIndex >= 0 && childIndex < static_cast<int>(body->children.size()))
      return body->children[childIndex];
    return body->children.size() == 1 ? body->children[0] : nullptr;
  }

  // A cast's hit on `o` as the engine reports it (shape, body, fraction, world normal; the caller sets
  // the point); false when `o` is none of our shapes.
  // A cluster passes a cast's mask when any member's layer is in it; each of its shapes is then tested
  // on its own layer.
  static bool childPasses(const btCollisionObject* o, const PhysicsShapeSlot& s, std::uint32_t mask) {
    return o->getUserIndex() != kOwnedByCluster || ((mask >> (s.shape->object().layer() & 31)) & 1u);
  }

  static bool rawHitOf(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info,
                       btScalar fraction, const btVector3& normal, bool normalInWorldSpace,
                       std::uint32_t mask, RawHit& h) {
    PhysicsShapeSlot* s = shapeOf(o, info ? info->m_triangleIndex : -1);
    if (!s || !childPasses(o, *s, mask)) return false;
    h.shape = s->shape;
    h.body = s->body ? s->body->body : nullptr;
    h.serial = s->serial;
    h.fraction = fraction;
    const btVector3 n = normalInWorldSpace ? normal : o->getWorldTransform().getBasis() * normal;
    h.normal = toGlm(n.fuzzyZero() ? n : n.normalized());
    return true;
  }

  static SceneObject* ownerObject(const btCollisionObject* o) {
    if (o->getUserIndex() == kOwnedByShape)
      return &static_cast<PhysicsShapeSlot*>(o->getUserPointer())->shape->object();
    if (o->getUserIndex() == kOwnedByBody)
      return &static_cast<PhysicsBodySlot*>(o->getUserPointer())->body->object();
    if (o->getUserIndex() == kOwnedByCluster)
      return static_cast<PhysicsClusterSlot*>(o->getUserPointer())->parent.get();
    return nullptr;
  }

  static bool isTriggerObject(const btCollisionObject* o) {
    return o->getUserIndex() == kOwnedByShape &&
           static_cast<PhysicsShapeSlot*>(o->getUserPointer())->key.isTrigger;
  }

  // A cast's clusters are tested child by child after the cast, each child only where the cast can reach
  // it: Bullet would test every child of a compound that has no child tree.
  bool passesOrSetAside(btCollisionObject* o, std::uint32_t mask, bool hitTriggers,
                        std::vector<btCollisionObject*>* aside) const {
    if (!passesQuery(o, mask, hitTriggers)) return false;
    if (!aside || o->getUserIndex() != kOwnedByCluster) return true;
    aside->push_back(o);
    return false;
  }
  void castThroughClusters(const btVector3& from, const btVector3& to, std::uint32_t mask,
                           btCollisionWorld::RayResultCallback& callback);
  void sweepThroughClusters(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                            std::uint32_t mask, btCollisionWorld::ConvexResultCallback& callback);
  std::vector<btCollisionObject*> metClusters;

  bool passesQuery(const btCollisionObject* o, std::uint32_t mask, bool hitTriggers) const {
    SceneObject* owner = ownerObject(o);
    if (!owner) return false;
    if (o->getUserIndex() == kOwnedByCluster)
      return (mask & static_cast<PhysicsClusterSlot*>(o->getUserPointer())->layerBits) != 0;
    if (o->getUserIndex() == kOwnedByBody &&
        static_cast<PhysicsBodySlot*>(o->getUserPointer())->children.empty())
      return false;
    if (!((mask >> owner->layer()) & 1u)) return false;
    return hitTriggers || !isTriggerObject(o);
  }

  template <class Visit>
  static void forEachShape(const btCollisionObject* o, Visit visit) {
    if (o->getUserIndex() == kOwnedByShape) {
      visit(*static_cast<PhysicsShapeSlot*>(o->getUserPointer()));
    } else if (o->getUserIndex() == kOwnedByBody) {
      for (PhysicsShapeSlot* c : static_cast<PhysicsBodySlot*>(o->getUserPointer())->children) visit(*c);
    } else if (o->getUserIndex() == kOwnedByCluster) {
      for (PhysicsShapeSlot* c : static_cast<PhysicsClusterSlot*>(o->getUserPointer())->children) visit(*c);
    }
  }

  static IgnoredPair orderedPair(const CollisionShape& a, const CollisionShape& b) {
    return std::less<const CollisionShape*>()(&a, &b) ? IgnoredPair(&a, &b) : IgnoredPair(&b, &a);
  }
  bool ignoring(const CollisionShape& a, const CollisionShape& b) const {
    return !ignoredPairs.empty() &&
           std::binary_search(ignoredPairs.begin(), ignoredPairs.end(), orderedPair(a, b));
  }
  // Whether anything changed.
  bool setIgnored(const CollisionShape& a, const CollisionShape& b, bool ignore) {
    const IgnoredPair pair = orderedPair(a, b);
    auto at = std::lower_bound(ignoredPairs.begin(), ignoredPairs.end(), pair);
    const bool present = at != ignoredPairs.end() && *at == pair;
    if (ignore == present) return false;
    if (ignore)
      ignoredPairs.insert(at, pair);
    else
      ignoredPairs.erase(at);
    return true;
  }

  // True when every pair of shapes between the two objects is ignored (and there is at least one).
  bool allIgnored(const btCollisionObject* o0, const btCollisionObject* o1) const {
    if (ignoredPairs.empty()) return false;
    bool any = false, all = true;
    forEachShape(o0, [&](PhysicsShapeSlot& s0) {
      forEachShape(o1, [&](PhysicsShapeSlot& s1) {
        any = true;
        if (!ignoring(*s0.shape, *s1.shape)) all = false;
      });
    });
    return any && all;
  }

  static bool isDynamic(const btCollisionObject* o) {
    return o->getUserIndex() == kOwnedByBody && !o->isStaticOrKinematicObject();
  }

  bool mayCollide(const btCollisionObject* o0, const btCollisionObject* o1) const {
    if (!ownerObject(o0) || !ownerObject(o1)) return false;
    if (isTriggerObject(o0) || isTriggerObject(o1)) return false;
    if (!isDynamic(o0) && !isDynamic(o1)) return false;
    for (const btCollisionObject* o : {o0, o1})
      if (o->getUserIndex() == kOwnedByBody &&
          static_cast<PhysicsBodySlot*>(o->getUserPointer())->children.empty())
        return false;
    if (ownerObject(o0) == ownerObject(o1)) return false;
    return !allIgnored(o0, o1);
  }

  btCollisionObject* collisionObjectOf(PhysicsShapeSlot& s) const {
    if (s.object) return s.object.get();
    if (s.body && s.body->cluster && s.body->cluster->inWorld) return s.body->cluster->rigid.get();
    if (s.body && s.body->inWorld) return s.body->rigid.get();
    return nullptr;
  }

  PhysicsShapeSlot* slotOf(const CollisionShape& s) const { return s.slot_; }

  // Changes of what can block a mover, per layer: solid static shapes and kinematic bodies placed,
  // moved, removed or rebuilt. Dynamic bodies and triggers do not count.
  std::uint64_t layerChanges[32] = {};
  std::uint64_t queries = 0;
  struct RawOverlap {
    std::uint64_t serial;
    std::uint32_t order;  // as reported: ties keep it, without a stable sort's buffer
    Overlap overlap;
  };
  std::vector<RawOverlap> rawOverlaps;
  void solidChanged(int layer) { ++layerChanges[static_cast<unsigned>(layer) & 31u]; }
  void changedLayers(std::uint32_t bits) {
    for (; bits; bits &= bits - 1) ++layerChanges[__builtin_ctz(bits)];
  }

  // --- geometry, bodies and transforms (physics_world.cpp) ---
  bool buildGeometry(PhysicsShapeSlot& slot);
  static void shapePose(const CollisionShape& shape, glm::vec3& position, glm::quat& rotation);
  PhysicsBodySlot* bodyFor(const CollisionShape& shape) const;
  static bool joinsBody(const PhysicsShapeSlot& slot);
  void placeShape(PhysicsShapeSlot& slot);
  void unplaceShape(PhysicsShapeSlot& slot);
  static void readPose(const PhysicsBody& b, glm::vec3& position, glm::quat& rotation);
  void applySettings(PhysicsBodySlot& slot);
  bool settingsChanged(const PhysicsBodySlot& slot) const;
  void rebuildBody(PhysicsBodySlot& slot);
  void addOwnRigid(PhysicsBodySlot& slot);

  // --- clusters of kinematic bodies (physics_clusters.cpp) ---
  static PhysicsBodySlot* bodySlotOf(const SceneObject& object);
  static SceneObject* clusterParentOf(const PhysicsBodySlot& slot);
  void placeBody(PhysicsBodySlot& slot);
  void leaveCluster(PhysicsBodySlot& slot);
  void regroupChildrenOf(SceneObject& parent);
  void rebuildCluster(PhysicsClusterSlot& cluster);
  static void memberPose(const PhysicsClusterSlot& cluster, const PhysicsBodySlot& member,
                         glm::vec3& position, glm::quat& rotation);
  void syncCluster(PhysicsClusterSlot& cluster);
  glm::vec3 scaleOf(PhysicsShapeSlot& slot);
  void syncShape(PhysicsShapeSlot& slot);
  void syncBody(PhysicsBodySlot& slot);
  void syncAll();
  void writeBack();

  // --- contacts (physics_contacts.cpp) ---
  void collectCollisions();
  static PhysicsBody* bodyOf(CollisionShape& s);
  static glm::vec3 velocityOf(CollisionShape& s);
  PendingContact contactFor(const ShapePair& pair);
  template <class Visit>
  void forEachTouchingPoint(Visit&& visit);
  static bool hearsTriggers(const SceneObject& object);
  bool pairWanted(const PhysicsShapeSlot& trigger, const PhysicsShapeSlot& other, bool triggerHears) const;
  struct TriggerContacts;
  void collectTrigger(PhysicsShapeSlot& trigger);
  void collectTriggers();
  std::vector<btCollisionObject*> triggerCandidates;  // what one trigger's bounds meet in the broadphase
  std::vector<char> openChildren;  // a compound's children that Bullet's contact test must decide
  static void deliverTrigger(TriggerEventKind kind, CollisionShape& self, CollisionShape& other);
  // The trigger's side hears first (with two triggers: the one registered first).
  static bool triggerSideFirst(const ShapePair& pair) { return pair.a->isTrigger || !pair.b->isTrigger; }
  static void deliverPair(TriggerEventKind kind, const ShapePair& pair);
  bool pairCurrent(const std::vector<ShapePair>& list, const ShapePair& pair) const;
  void dispatchEvents();
  std::vector<ShapePair> endPairs(const PhysicsShapeSlot& slot);

  // --- casts (physics_casts.cpp) ---
  // --- casts ---
  struct RayHits : btCollisionWorld::RayResultCallback {
    const Impl* impl = nullptr;
    std::uint32_t mask = 0;
    bool hitTriggers = true;
    std::vector<RawHit>* out = nullptr;
    btVector3 from, to;
    std::vector<btCollisionObject*>* clusters = nullptr;  // set aside for castThroughClusters
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return impl->passesOrSetAside(static_cast<btCollisionObject*>(proxy->m_clientObject), mask, hitTriggers,
                                    clusters);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      RawHit h;
      if (!rawHitOf(r.m_collisionObject, r.m_localShapeInfo, r.m_hitFraction, r.m_hitNormalLocal,
                    normalInWorldSpace, mask, h))
        return m_closestHitFraction;
      h.point = toGlm(from.lerp(to, r.m_hitFraction));
      out->push_back(h);
      m_collisionObject = r.m_collisionObject;
      return m_closestHitFraction;  // keep the ray at full length: every hit is wanted
    }
  };

  struct SweepHits : btCollisionWorld::ConvexResultCallback {
    const Impl* impl = nullptr;
    std::uint32_t mask = 0;
    bool hitTriggers = true;
    std::vector<RawHit>* out = nullptr;
    std::vector<btCollisionObject*>* clusters = nullptr;  // set aside for sweepThroughClusters
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return impl->passesOrSetAside(static_cast<btCollisionObject*>(proxy->m_clientObject), mask, hitTriggers,
                                    clusters);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
      RawHit h;
      if (!rawHitOf(r.m_hitCollisionObject, r.m_localShapeInfo, r.m_hitFraction, r.m_hitNormalLocal,
                    normalInWorldSpace, mask, h))
        return m_closestHitFraction;
      h.point = toGlm(r.m_hitPointLocal);
      out->push_back(h);
      return m_closestHitFraction;  // returning the hit fraction would shorten the sweep
    }
  };

  struct StartOverlaps : btCollisionWorld::ContactResultCallback {
    const Impl* impl = nullptr;
    const btCollisionObject* probe = nullptr;
    std::uint32_t mask = 0;
    bool hitTriggers = true;
    glm::vec3 backwards{0.f};
    std::vector<RawHit>* out = nullptr;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return impl->passesQuery(static_cast<btCollisionObject*>(proxy->m_clientObject), mask, hitTriggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
      if (cp.getDistance() > 0.f) return 0;
      const bool firstIsProbe = w0->getCollisionObject() == probe;
      const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
      PhysicsShapeSlot* s = shapeOf(other, firstIsProbe ? index1 : index0);
      if (!s || !childPasses(other, *s, mask)) return 0;
      RawHit h;
      h.shape = s->shape;
      h.body = s->body ? s->body->body : nullptr;
      h.serial = s->serial;
      h.fraction = -1.f;  // sorts before every swept hit of the same shape
      h.normal = backwards;
      h.point = toGlm(firstIsProbe ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA());
      out->push_back(h);
      return 0;
    }
  };

  // One hit per shape (the nearest: a mesh reports every triangle crossed), nearest first.
  void finishHits(float maxDistance, std::vector<RayHit>& hits) {
    std::sort(rawHits.begin(), rawHits.end(), [](const RawHit& x, const RawHit& y) {
      return x.serial != y.serial ? x.serial < y.serial : x.fraction < y.fraction;
    });
    rawHits.erase(std::unique(rawHits.begin(), rawHits.end(),
                              [](const RawHit& x, const RawHit& y) { return x.serial == y.serial; }),
                  rawHits.end());
    std::sort(rawHits.begin(), rawHits.end(), [](const RawHit& x, const RawHit& y) {
      return x.fraction != y.fraction ? x.fraction < y.fraction : x.serial < y.serial;
    });
    hits.clear();
    // Room for a cast through a crowd the first time: a list the caller keeps then never grows again.
    if (hits.capacity() < physics_internal::kHitListRoom) hits.reserve(physics_internal::kHitListRoom);
    for (const RawHit& r : rawHits) {
      RayHit h;
      h.shape = r.shape;
      h.object = &r.shape->object();
      h.body = r.body;
      h.point = r.point;
      h.normal = r.normal;
      h.distance = r.fraction <= 0.f ? 0.f : r.fraction * maxDistance;
      hits.push_back(h);
    }
    rawHits.clear();
  }
};

}  // namespace sd
