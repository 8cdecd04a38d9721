#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/capsule_shape.h"
#include "engine/physics/collision_shape.h"
#include "engine/physics/mesh_shape.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_slots.h"
#include "engine/scene_object.h"
#include "engine/world.h"

namespace sd {

namespace {

// Contact points farther apart than this do not count as touching (Bullet keeps points up to 0.02).
constexpr float kTouchDistance = 0.01f;
constexpr float kPoseEpsilon = 1e-6f;

bool samePose(const glm::vec3& p0, const glm::quat& r0, const glm::vec3& p1, const glm::quat& r1) {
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

ShapePair makePair(PhysicsShapeSlot& x, PhysicsShapeSlot& y) {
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

}  // namespace

// --- the Bullet world and the registered slots ---------------------------------------------------------

struct PhysicsWorld::Impl {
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
  std::uint64_t nextSerial = 1;
  bool needsSync = true;

  std::vector<ShapePair> triggerPairs, triggerScratch;
  std::vector<TriggerEvent> triggerEvents;
  std::vector<ShapePair> collisionPairs, collisionScratch;
  std::vector<PendingContact> pendingContacts;
  std::vector<RawHit> rawHits;

  Impl() {
    filter.impl = this;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    dynamics.setGravity(toBullet(gravity));
    // Static geometry moves only when its object does; syncTransforms updates those bounds itself.
    dynamics.setForceUpdateAllAabbs(false);
  }

  ~Impl() {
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
  static PhysicsShapeSlot* shapeOf(const btCollisionObject* o, int childIndex) {
    if (!o) return nullptr;
    if (o->getUserIndex() == kOwnedByShape) return static_cast<PhysicsShapeSlot*>(o->getUserPointer());
    if (o->getUserIndex() != kOwnedByBody) return nullptr;
    auto* body = static_cast<PhysicsBodySlot*>(o->getUserPointer());
    if (body->children.empty()) return nullptr;
    if (childIndex >= 0 && childIndex < static_cast<int>(body->children.size()))
      return body->children[childIndex];
    return body->children.size() == 1 ? body->children[0] : nullptr;
  }

  // A cast's hit on `o` as the engine reports it (shape, body, fraction, world normal; the caller sets
  // the point); false when `o` is none of our shapes.
  static bool rawHitOf(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info,
                       btScalar fraction, const btVector3& normal, bool normalInWorldSpace, RawHit& h) {
    PhysicsShapeSlot* s = shapeOf(o, info ? info->m_triangleIndex : -1);
    if (!s) return false;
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
    return nullptr;
  }

  static bool isTriggerObject(const btCollisionObject* o) {
    return o->getUserIndex() == kOwnedByShape &&
           static_cast<PhysicsShapeSlot*>(o->getUserPointer())->key.isTrigger;
  }

  bool passesQuery(const btCollisionObject* o, std::uint32_t mask, bool hitTriggers) const {
    SceneObject* owner = ownerObject(o);
    if (!owner) return false;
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
    }
  }

  // True when every pair of shapes between the two objects is ignored (and there is at least one).
  static bool allIgnored(const btCollisionObject* o0, const btCollisionObject* o1) {
    bool any = false, all = true;
    forEachShape(o0, [&](PhysicsShapeSlot& s0) {
      forEachShape(o1, [&](PhysicsShapeSlot& s1) {
        any = true;
        if (!s0.shape->ignores(*s1.shape)) all = false;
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
    if (s.body && s.body->inWorld) return s.body->rigid.get();
    return nullptr;
  }

  PhysicsShapeSlot* slotOf(const CollisionShape& s) const { return s.slot_; }

  // --- geometry ---
  // Builds the Bullet shape for the shape's current key; false when it has no usable geometry.
  bool buildGeometry(PhysicsShapeSlot& slot) {
    CollisionShape& shape = *slot.shape;
    slot.key = shape.key();
    slot.geometry.reset();
    slot.meshData.reset();
    const glm::vec3 scale = glm::abs(slot.key.scale);
    switch (slot.key.kind) {
      case ShapeKind::Box: {
        const glm::vec3 half = glm::max(
            glm::abs(glm::vec3(slot.key.a, slot.key.b, slot.key.c)) * scale * 0.5f, glm::vec3(1e-4f));
        slot.geometry = std::make_unique<btBoxShape>(toBullet(half));
        break;
      }
      case ShapeKind::Sphere: {
        const float r = std::abs(slot.key.a) * std::max(scale.x, std::max(scale.y, scale.z));
        slot.geometry = std::make_unique<btSphereShape>(std::max(r, 1e-4f));
        break;
      }
      case ShapeKind::Capsule: {
        auto& capsule = static_cast<CapsuleShape&>(shape);
        const float r = std::max(capsule.scaledRadius(), 1e-4f);
        const float straight = std::max(capsule.scaledHeight() - 2.f * r, 0.f);
        const int axis = capsule.direction < 0 || capsule.direction > 2 ? 1 : capsule.direction;
        if (axis == 0)
          slot.geometry = std::make_unique<btCapsuleShapeX>(r, straight);
        else if (axis == 2)
          slot.geometry = std::make_unique<btCapsuleShapeZ>(r, straight);
        else
          slot.geometry = std::make_unique<btCapsuleShape>(r, straight);
        break;
      }
      case ShapeKind::Mesh: {
        auto& mesh = static_cast<MeshShape&>(shape);
        const std::string problem = mesh.problem();
        if (!problem.empty()) {
          shape.log().errorf("MeshShape on '{}' is left out of the physics: {}.", shape.object().path(),
                             problem);
          return false;
        }
        slot.meshData = std::make_unique<btTriangleMesh>(true, false);
        for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
          const glm::vec3 a = mesh.vertices[mesh.indices[i]] * slot.key.scale;
          const glm::vec3 b = mesh.vertices[mesh.indices[i + 1]] * slot.key.scale;
          const glm::vec3 c = mesh.vertices[mesh.indices[i + 2]] * slot.key.scale;
          slot.meshData->addTriangle(toBullet(a), toBullet(b), toBullet(c), false);
        }
        slot.geometry = std::make_unique<btBvhTriangleMeshShape>(slot.meshData.get(), true, true);
        break;
      }
      case ShapeKind::None:
        return false;
    }
    return true;
  }

  static void shapePose(const CollisionShape& shape, glm::vec3& position, glm::quat& rotation) {
    const Placement& p = shape.object().placement();
    rotation = p.rotation();
    position = p.position() + rotation * (shape.center * p.lossyScale());
  }

  PhysicsBodySlot* bodyFor(const CollisionShape& shape) const {
    PhysicsBody* body = shape.object().get<PhysicsBody>();
    return body ? body->slot_ : nullptr;
  }

  static bool joinsBody(const PhysicsShapeSlot& slot) {
    return !slot.key.isTrigger && slot.key.kind != ShapeKind::Mesh;
  }

  // Puts a registered shape into the Bullet world: into its body or as its own object.
  void placeShape(PhysicsShapeSlot& slot) {
    if (!buildGeometry(slot)) return;
    PhysicsBodySlot* body = bodyFor(*slot.shape);
    if (body && joinsBody(slot)) {
      slot.body = body;
      body->children.push_back(&slot);
      rebuildBody(*body);
      return;
    }
    slot.object = std::make_unique<btCollisionObject>();
    slot.object->setCollisionShape(slot.geometry.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (slot.key.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    slot.object->setCollisionFlags(flags);
    slot.object->setUserIndex(kOwnedByShape);
    slot.object->setUserPointer(&slot);
    shapePose(*slot.shape, slot.appliedPosition, slot.appliedRotation);
    slot.object->setWorldTransform(toBullet(slot.appliedPosition, slot.appliedRotation));
    dynamics.addCollisionObject(slot.object.get(), btBroadphaseProxy::AllFilter,
                                btBroadphaseProxy::AllFilter);
  }

  void unplaceShape(PhysicsShapeSlot& slot) {
    if (slot.body) {
      PhysicsBodySlot* body = slot.body;
      auto& list = body->children;
      list.erase(std::remove(list.begin(), list.end(), &slot), list.end());
      slot.body = nullptr;
      slot.childIndex = -1;
      rebuildBody(*body);
    }
    if (slot.object) {
      dynamics.removeCollisionObject(slot.object.get());
      slot.object.reset();
    }
    slot.geometry.reset();
    slot.meshData.reset();
  }

  // --- bodies ---
  static void readPose(const PhysicsBody& b, glm::vec3& position, glm::quat& rotation) {
    position = b.object().placement().position();
    rotation = b.object().placement().rotation();
  }

  void applySettings(PhysicsBodySlot& slot) {
    PhysicsBody& b = *slot.body;
    btRigidBody& rigid = *slot.rigid;
    slot.kinematic = b.isKinematic;
    slot.mass = b.mass > 0.001f ? b.mass : 0.001f;
    slot.gravity = b.useGravity;
    slot.drag = b.drag;
    slot.angularDrag = b.angularDrag;
    int flags = rigid.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (slot.kinematic) {
      rigid.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
      rigid.setMassProps(0, btVector3(0, 0, 0));
      rigid.setLinearVelocity(btVector3(0, 0, 0));
      rigid.setAngularVelocity(btVector3(0, 0, 0));
      rigid.forceActivationState(DISABLE_DEACTIVATION);
    } else {
      rigid.setCollisionFlags(flags);
      btVector3 inertia(0, 0, 0);
      rigid.getCollisionShape()->calculateLocalInertia(slot.mass, inertia);
      rigid.setMassProps(slot.mass, inertia);
      rigid.forceActivationState(ACTIVE_TAG);
      rigid.activate(true);
    }
    rigid.updateInertiaTensor();
    if (slot.gravity) {
      rigid.setFlags(rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      rigid.setGravity(toBullet(gravity));
    } else {
      rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      rigid.setGravity(btVector3(0, 0, 0));
    }
    auto damping = [](float drag) { return drag <= 0.f ? 0.f : std::min(1.f, 1.f - std::exp(-drag)); };
    rigid.setDamping(damping(slot.drag), damping(slot.angularDrag));
  }

  bool settingsChanged(const PhysicsBodySlot& slot) const {
    const PhysicsBody& b = *slot.body;
    const float mass = b.mass > 0.001f ? b.mass : 0.001f;
    return slot.kinematic != b.isKinematic || slot.mass != mass || slot.gravity != b.useGravity ||
           slot.drag != b.drag || slot.angularDrag != b.angularDrag;
  }

  // Re-adds the body with its current children and settings; Bullet needs the body out of the world to
  // change its shape or its kinematic flag.
  void rebuildBody(PhysicsBodySlot& slot) {
    btRigidBody& rigid = *slot.rigid;
    const btVector3 velocity = rigid.getLinearVelocity();
    const btVector3 spin = rigid.getAngularVelocity();
    const bool wasKinematic = slot.kinematic;
    if (slot.inWorld) dynamics.removeRigidBody(&rigid);
    slot.inWorld = false;
    std::unique_ptr<btCompoundShape> compound;
    if (!slot.children.empty()) {
      compound = std::make_unique<btCompoundShape>(true, static_cast<int>(slot.children.size()));
      const glm::vec3 scale = slot.body->object().placement().lossyScale();
      for (std::size_t i = 0; i < slot.children.size(); ++i) {
        PhysicsShapeSlot& child = *slot.children[i];
        child.childIndex = static_cast<int>(i);
        btTransform local = btTransform::getIdentity();
        local.setOrigin(toBullet(child.shape->center * scale));
        compound->addChildShape(local, child.geometry.get());
      }
      rigid.setCollisionShape(compound.get());
    } else {
      rigid.setCollisionShape(&slot.emptyShape);
    }
    slot.compound = std::move(compound);
    applySettings(slot);
    readPose(*slot.body, slot.posePosition, slot.poseRotation);
    const btTransform pose = toBullet(slot.posePosition, slot.poseRotation);
    rigid.setWorldTransform(pose);
    rigid.setInterpolationWorldTransform(pose);
    if (!slot.kinematic && !wasKinematic) {
      rigid.setLinearVelocity(velocity);
      rigid.setAngularVelocity(spin);
    }
    dynamics.addRigidBody(&rigid, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    slot.inWorld = true;
  }

  // --- transforms ---
  void syncShape(PhysicsShapeSlot& slot) {
    if (slot.shape->key() != slot.key) {
      // Sizes, centre, trigger flag or scale changed: build it again, in its body or on its own.
      const bool hadBody = slot.body != nullptr;
      unplaceShape(slot);
      placeShape(slot);
      (void)hadBody;
      return;
    }
    if (!slot.object) return;
    glm::vec3 position;
    glm::quat rotation;
    shapePose(*slot.shape, position, rotation);
    if (samePose(position, rotation, slot.appliedPosition, slot.appliedRotation)) return;
    slot.appliedPosition = position;
    slot.appliedRotation = rotation;
    slot.object->setWorldTransform(toBullet(position, rotation));
    dynamics.updateSingleAabb(slot.object.get());
  }

  void syncBody(PhysicsBodySlot& slot) {
    if (settingsChanged(slot)) {
      if (slot.kinematic != slot.body->isKinematic)
        rebuildBody(slot);
      else
        applySettings(slot);
    }
    glm::vec3 position;
    glm::quat rotation;
    readPose(*slot.body, position, rotation);
    if (samePose(position, rotation, slot.posePosition, slot.poseRotation)) return;
    slot.posePosition = position;
    slot.poseRotation = rotation;
    btRigidBody& rigid = *slot.rigid;
    const btTransform pose = toBullet(position, rotation);
    rigid.setWorldTransform(pose);
    if (!slot.kinematic) {
      // Moved by hand: a teleport, not a motion.
      rigid.setInterpolationWorldTransform(pose);
      rigid.activate(true);
    }
    if (slot.inWorld) dynamics.updateSingleAabb(&rigid);
  }

  void syncAll() {
    // Index loops: a rebuilt shape may not change the lists, but stay safe against it anyway.
    for (std::size_t i = 0; i < bodies.size(); ++i) syncBody(*bodies[i]);
    for (std::size_t i = 0; i < shapes.size(); ++i) syncShape(*shapes[i]);
    needsSync = false;
  }

  void writeBack() {
    for (auto& slot : bodies) {
      if (slot->kinematic || !slot->rigid->isActive()) continue;
      const btTransform& t = slot->rigid->getWorldTransform();
      Placement& p = slot->body->object().placement();
      p.setPosition(toGlm(t.getOrigin()));
      p.setRotation(toGlm(t.getRotation()));
      slot->posePosition = p.position();
      slot->poseRotation = p.rotation();
    }
  }

  // --- contacts ---
  void collectCollisions() {
    collisionScratch.clear();
    pendingContacts.clear();
    forEachTouchingPoint([&](PhysicsShapeSlot& s0, PhysicsShapeSlot& s1, const btManifoldPoint&) {
      if (&s0 != &s1) collisionScratch.push_back(makePair(s0, s1));
      return true;
    });
    std::sort(collisionScratch.begin(), collisionScratch.end());
    collisionScratch.erase(std::unique(collisionScratch.begin(), collisionScratch.end()),
                           collisionScratch.end());
    for (const ShapePair& pair : collisionScratch)
      if (!std::binary_search(collisionPairs.begin(), collisionPairs.end(), pair))
        pendingContacts.push_back(contactFor(pair));
    collisionPairs.swap(collisionScratch);
  }

  static PhysicsBody* bodyOf(CollisionShape& s) {
    return s.slot_ && s.slot_->body ? s.slot_->body->body : nullptr;
  }

  // Velocities from before the step: after it the solver has already stopped what hit something.
  static glm::vec3 velocityOf(CollisionShape& s) {
    return s.slot_ && s.slot_->body ? s.slot_->body->preStepVelocity : glm::vec3(0.f);
  }

  // The touching points of a pair that just began, copied now: a handler may change the world.
  PendingContact contactFor(const ShapePair& pair) {
    PendingContact c;
    c.pair = pair;
    c.forA.shape = c.forB.otherShape = pair.a;
    c.forB.shape = c.forA.otherShape = pair.b;
    c.forA.otherObject = &pair.b->object();
    c.forB.otherObject = &pair.a->object();
    c.forA.otherBody = bodyOf(*pair.b);
    c.forB.otherBody = bodyOf(*pair.a);
    c.forA.relativeVelocity = velocityOf(*pair.b) - velocityOf(*pair.a);
    c.forB.relativeVelocity = -c.forA.relativeVelocity;
    forEachTouchingPoint([&](PhysicsShapeSlot& s0, PhysicsShapeSlot& s1, const btManifoldPoint& point) {
      const bool aIs0 = s0.shape == pair.a && s1.shape == pair.b;
      const bool aIs1 = s1.shape == pair.a && s0.shape == pair.b;
      if (!aIs0 && !aIs1) return true;
      if (c.forA.pointCount >= Contact::kMaxPoints) return false;
      // Bullet's normal points from body 1 towards body 0.
      const glm::vec3 n = toGlm(point.m_normalWorldOnB);
      const glm::vec3 on0 = toGlm(point.getPositionWorldOnA());
      const glm::vec3 on1 = toGlm(point.getPositionWorldOnB());
      ContactPoint& pa = c.forA.points[c.forA.pointCount++];
      ContactPoint& pb = c.forB.points[c.forB.pointCount++];
      pa.separation = pb.separation = point.getDistance();
      pa.point = aIs0 ? on1 : on0;
      pb.point = aIs0 ? on0 : on1;
      pa.normal = aIs0 ? n : -n;
      pb.normal = -pa.normal;
      return true;
    });
    return c;
  }

  // Calls visit(shape0, shape1, point) for every manifold point closer than touching, between two of our
  // shapes, until visit returns false.
  template <class Visit>
  void forEachTouchingPoint(Visit&& visit) {
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
      btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
      for (int p = 0; p < manifold->getNumContacts(); ++p) {
        const btManifoldPoint& point = manifold->getContactPoint(p);
        if (point.getDistance() > kTouchDistance) continue;
        PhysicsShapeSlot* s0 = shapeOf(manifold->getBody0(), point.m_index0);
        PhysicsShapeSlot* s1 = shapeOf(manifold->getBody1(), point.m_index1);
        if (s0 && s1 && !visit(*s0, *s1, point)) return;
      }
    }
  }

  struct TriggerContacts : btCollisionWorld::ContactResultCallback {
    Impl* impl = nullptr;
    PhysicsShapeSlot* trigger = nullptr;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
      return ownerObject(o) != nullptr && o != trigger->object.get();
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
      if (cp.getDistance() > kTouchDistance) return 0;
      const bool firstIsTrigger = w0->getCollisionObject() == trigger->object.get();
      const btCollisionObject* other = firstIsTrigger ? w1->getCollisionObject() : w0->getCollisionObject();
      PhysicsShapeSlot* s = shapeOf(other, firstIsTrigger ? index1 : index0);
      if (!s || s == trigger) return 0;
      if (&s->shape->object() == &trigger->shape->object()) return 0;
      if (trigger->shape->ignores(*s->shape)) return 0;
      impl->triggerScratch.push_back(makePair(*trigger, *s));
      return 0;
    }
  };

  void collectTriggers() {
    triggerScratch.clear();
    triggerEvents.clear();
    TriggerContacts callback;
    callback.impl = this;
    for (auto& slot : shapes) {
      if (!slot->object || !slot->key.isTrigger) continue;
      callback.trigger = slot.get();
      dynamics.contactTest(slot->object.get(), callback);
    }
    std::sort(triggerScratch.begin(), triggerScratch.end());
    triggerScratch.erase(std::unique(triggerScratch.begin(), triggerScratch.end()), triggerScratch.end());
    // Walk both sorted lists at once: only in the old one = exit, only in the new one = enter, both = stay.
    std::size_t i = 0, j = 0;
    while (i < triggerPairs.size() || j < triggerScratch.size()) {
      if (j == triggerScratch.size() || (i < triggerPairs.size() && triggerPairs[i] < triggerScratch[j])) {
        triggerEvents.push_back({TriggerEventKind::Exit, triggerPairs[i++]});
      } else if (i == triggerPairs.size() || triggerScratch[j] < triggerPairs[i]) {
        triggerEvents.push_back({TriggerEventKind::Enter, triggerScratch[j++]});
      } else {
        triggerEvents.push_back({TriggerEventKind::Stay, triggerScratch[j++]});
        ++i;
      }
    }
    triggerPairs.swap(triggerScratch);
    // Exits first, then enters, then stays, each in pair order.
    std::stable_sort(triggerEvents.begin(), triggerEvents.end(),
                     [](const TriggerEvent& x, const TriggerEvent& y) {
                       auto rank = [](TriggerEventKind k) {
                         return k == TriggerEventKind::Exit ? 0 : (k == TriggerEventKind::Enter ? 1 : 2);
                       };
                       return rank(x.kind) < rank(y.kind);
                     });
  }

  static void deliverTrigger(TriggerEventKind kind, CollisionShape& self, CollisionShape& other) {
    deliver(self, [&](Component& c) {
      if (kind == TriggerEventKind::Enter)
        c.onTriggerEnter(other);
      else if (kind == TriggerEventKind::Stay)
        c.onTriggerStay(other);
      else
        c.onTriggerExit(other);
    });
  }

  // The trigger's side hears first (with two triggers: the one registered first).
  static bool triggerSideFirst(const ShapePair& pair) { return pair.a->isTrigger || !pair.b->isTrigger; }

  static void deliverPair(TriggerEventKind kind, const ShapePair& pair) {
    CollisionShape& first = triggerSideFirst(pair) ? *pair.a : *pair.b;
    CollisionShape& second = triggerSideFirst(pair) ? *pair.b : *pair.a;
    deliverTrigger(kind, first, second);
    deliverTrigger(kind, second, first);
  }

  bool pairCurrent(const std::vector<ShapePair>& list, const ShapePair& pair) const {
    return std::binary_search(list.begin(), list.end(), pair);
  }

  void dispatchEvents() {
    // Handlers may switch shapes off, which ends their pairs at once (with their own exits); events of
    // pairs that ended meanwhile are dropped. The event lists are not touched by handlers.
    for (std::size_t i = 0; i < pendingContacts.size(); ++i) {
      PendingContact& c = pendingContacts[i];
      if (!pairCurrent(collisionPairs, c.pair)) continue;
      deliver(*c.pair.a, [&](Component& comp) { comp.onCollisionEnter(c.forA); });
      if (!pairCurrent(collisionPairs, c.pair)) continue;
      deliver(*c.pair.b, [&](Component& comp) { comp.onCollisionEnter(c.forB); });
    }
    for (std::size_t i = 0; i < triggerEvents.size(); ++i) {
      const TriggerEvent& e = triggerEvents[i];
      CollisionShape& first = triggerSideFirst(e.pair) ? *e.pair.a : *e.pair.b;
      CollisionShape& second = triggerSideFirst(e.pair) ? *e.pair.b : *e.pair.a;
      if (e.kind != TriggerEventKind::Exit && !pairCurrent(triggerPairs, e.pair)) continue;
      deliverTrigger(e.kind, first, second);
      if (e.kind != TriggerEventKind::Exit && !pairCurrent(triggerPairs, e.pair)) continue;
      deliverTrigger(e.kind, second, first);
    }
  }

  // Drops every pair of a shape that leaves; returns the trigger pairs that ended (for their exits).
  std::vector<ShapePair> endPairs(const PhysicsShapeSlot& slot) {
    std::vector<ShapePair> ended;
    auto involves = [&](const ShapePair& p) { return p.first == slot.serial || p.second == slot.serial; };
    for (const ShapePair& p : triggerPairs)
      if (involves(p)) ended.push_back(p);
    triggerPairs.erase(std::remove_if(triggerPairs.begin(), triggerPairs.end(), involves),
                       triggerPairs.end());
    collisionPairs.erase(std::remove_if(collisionPairs.begin(), collisionPairs.end(), involves),
                         collisionPairs.end());
    return ended;
  }

  // --- casts ---
  struct RayHits : btCollisionWorld::RayResultCallback {
    const Impl* impl = nullptr;
    std::uint32_t mask = 0;
    bool hitTriggers = true;
    std::vector<RawHit>* out = nullptr;
    btVector3 from, to;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return impl->passesQuery(static_cast<btCollisionObject*>(proxy->m_clientObject), mask, hitTriggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      RawHit h;
      if (!rawHitOf(r.m_collisionObject, r.m_localShapeInfo, r.m_hitFraction, r.m_hitNormalLocal,
                    normalInWorldSpace, h))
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
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return impl->passesQuery(static_cast<btCollisionObject*>(proxy->m_clientObject), mask, hitTriggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
      RawHit h;
      if (!rawHitOf(r.m_hitCollisionObject, r.m_localShapeInfo, r.m_hitFraction, r.m_hitNormalLocal,
                    normalInWorldSpace, h))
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
      PhysicsShapeSlot* s = shapeOf(firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject(),
                                    firstIsProbe ? index1 : index0);
      if (!s) return 0;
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

// --- PhysicsWorld ------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::install(World& world) {
  if (PhysicsWorld* existing = world.service<PhysicsWorld>()) return *existing;
  PhysicsWorld& physics = world.addService(std::make_unique<PhysicsWorld>());
  std::vector<PhysicsBody*> bodies;
  world.findAllComponents<PhysicsBody>(bodies);
  for (PhysicsBody* b : bodies)
    if (b->isActiveAndEnabled()) physics.addBody(*b);
  std::vector<CollisionShape*> shapes;
  world.findAllComponents<CollisionShape>(shapes);
  for (CollisionShape* s : shapes)
    if (s->isActiveAndEnabled()) physics.addShape(*s);
  return physics;
}

void PhysicsWorld::setGravity(const glm::vec3& gravity) {
  impl_->gravity = gravity;
  impl_->dynamics.setGravity(toBullet(gravity));
  for (auto& b : impl_->bodies)
    if (b->gravity) b->rigid->setGravity(toBullet(gravity));
}

glm::vec3 PhysicsWorld::gravity() const {
  return impl_->gravity;
}

std::size_t PhysicsWorld::shapeCount() const {
  return impl_->shapes.size();
}

std::size_t PhysicsWorld::bodyCount() const {
  return impl_->bodies.size();
}

void PhysicsWorld::addShape(CollisionShape& shape) {
  if (shape.slot_) return;
  auto slot = std::make_unique<PhysicsShapeSlot>();
  slot->shape = &shape;
  slot->serial = impl_->nextSerial++;
  shape.physics_ = this;
  shape.slot_ = slot.get();
  PhysicsShapeSlot& ref = *slot;
  impl_->shapes.push_back(std::move(slot));
  impl_->placeShape(ref);
}

void PhysicsWorld::removeShape(CollisionShape& shape) {
  PhysicsShapeSlot* slot = shape.slot_;
  if (!slot) return;
  std::vector<ShapePair> ended = impl_->endPairs(*slot);
  impl_->unplaceShape(*slot);
  shape.slot_ = nullptr;
  shape.physics_ = nullptr;
  auto& list = impl_->shapes;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& s) { return s.get() == slot; }),
             list.end());
  // The other side learns that the contact ended; this side too, while its object is still active.
  for (const ShapePair& p : ended) Impl::deliverPair(TriggerEventKind::Exit, p);
}

void PhysicsWorld::addBody(PhysicsBody& body) {
  if (body.slot_) return;
  auto slot = std::make_unique<PhysicsBodySlot>();
  slot->body = &body;
  slot->serial = impl_->nextSerial++;
  slot->rigid = std::make_unique<btRigidBody>(
      btRigidBody::btRigidBodyConstructionInfo(1.f, nullptr, &slot->emptyShape, btVector3(0, 0, 0)));
  slot->rigid->setUserIndex(kOwnedByBody);
  slot->rigid->setUserPointer(slot.get());
  body.physics_ = this;
  body.slot_ = slot.get();
  PhysicsBodySlot& ref = *slot;
  impl_->bodies.push_back(std::move(slot));
  // Solid shapes of the object that were static geometry so far become the body's shape.
  for (auto& s : impl_->shapes) {
    if (&s->shape->object() != &body.object() || !s->object || !Impl::joinsBody(*s)) continue;
    impl_->dynamics.removeCollisionObject(s->object.get());
    s->object.reset();
    s->body = &ref;
    ref.children.push_back(s.get());
  }
  impl_->rebuildBody(ref);
}

void PhysicsWorld::removeBody(PhysicsBody& body) {
  PhysicsBodySlot* slot = body.slot_;
  if (!slot) return;
  if (slot->inWorld) impl_->dynamics.removeRigidBody(slot->rigid.get());
  slot->inWorld = false;
  body.slot_ = nullptr;
  body.physics_ = nullptr;
  std::vector<PhysicsShapeSlot*> children;
  children.swap(slot->children);
  auto& list = impl_->bodies;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& b) { return b.get() == slot; }),
             list.end());
  // Its shapes stay, as static geometry of the object.
  for (PhysicsShapeSlot* child : children) {
    child->body = nullptr;
    child->childIndex = -1;
    impl_->placeShape(*child);
  }
}

void PhysicsWorld::applyBodySettings(PhysicsBody& body) {
  if (body.slot_) impl_->syncBody(*body.slot_);
}

void PhysicsWorld::syncTransforms() {
  impl_->syncAll();
}

void PhysicsWorld::fixedStep(World&, float seconds) {
  impl_->syncAll();
  for (auto& b : impl_->bodies) b->preStepVelocity = toGlm(b->rigid->getLinearVelocity());
  if (seconds > 0.f) impl_->dynamics.stepSimulation(seconds, 0, seconds);
  impl_->writeBack();
  // Triggers and static geometry riding on bodies that just moved.
  for (std::size_t i = 0; i < impl_->shapes.size(); ++i) impl_->syncShape(*impl_->shapes[i]);
  impl_->collectCollisions();
  impl_->collectTriggers();
  impl_->dispatchEvents();
  impl_->needsSync = true;
}

void PhysicsWorld::frameEnd(World&) {
  impl_->needsSync = true;
}

void PhysicsWorld::ignoreContacts(CollisionShape& a, CollisionShape& b, bool ignore) {
  if (&a == &b) return;
  if (ignore) {
    if (a.ignores(b)) return;
    a.ignored_.push_back(Ref<CollisionShape>(b));
    b.ignored_.push_back(Ref<CollisionShape>(a));
  } else {
    if (!a.ignores(b)) return;
    auto drop = [](CollisionShape& from, CollisionShape& partner) {
      auto& list = from.ignored_;
      list.erase(std::remove_if(list.begin(), list.end(),
                                [&](const Ref<CollisionShape>& r) { return r == &partner; }),
                 list.end());
    };
    drop(a, b);
    drop(b, a);
  }
  if (!a.slot_ || !b.slot_) return;
  btCollisionObject* oa = impl_->collisionObjectOf(*a.slot_);
  btCollisionObject* ob = impl_->collisionObjectOf(*b.slot_);
  if (!oa || !ob || oa == ob || !oa->getBroadphaseHandle() || !ob->getBroadphaseHandle()) return;
  btOverlappingPairCache* cache = impl_->broadphase.getOverlappingPairCache();
  if (ignore) {
    // Bodies already touching keep their pair (and their contact) unless it is removed here.
    if (Impl::allIgnored(oa, ob))
      cache->removeOverlappingPair(oa->getBroadphaseHandle(), ob->getBroadphaseHandle(), &impl_->dispatcher);
  } else {
    btVector3 minA, maxA, minB, maxB;
    oa->getCollisionShape()->getAabb(oa->getWorldTransform(), minA, maxA);
    ob->getCollisionShape()->getAabb(ob->getWorldTransform(), minB, maxB);
    if (TestAabbAgainstAabb2(minA, maxA, minB, maxB) &&
        !cache->findPair(oa->getBroadphaseHandle(), ob->getBroadphaseHandle()))
      cache->addOverlappingPair(oa->getBroadphaseHandle(), ob->getBroadphaseHandle());
  }
}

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
