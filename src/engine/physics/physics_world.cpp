#include "engine/physics/physics_world.h"

#include "engine/physics/physics_world_impl.h"
#include "engine/world.h"

namespace sd {

using namespace physics_internal;

// --- geometry, bodies and transforms of the registered slots ---------------------------------------------

// --- geometry ---
// Builds the Bullet shape for the shape's current key; false when it has no usable geometry.
bool PhysicsWorld::Impl::buildGeometry(PhysicsShapeSlot& slot) {
  CollisionShape& shape = *slot.shape;
  slot.key = shape.key();
  slot.scaleCount = shape.object().placement().scaleChangeCount();
  slot.geometry.reset();
  slot.meshData.reset();
  const glm::vec3 scale = glm::abs(slot.key.scale);
  switch (slot.key.kind) {
    case ShapeKind::Box: {
      const glm::vec3 half =
          glm::max(glm::abs(glm::vec3(slot.key.a, slot.key.b, slot.key.c)) * scale * 0.5f, glm::vec3(1e-4f));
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
  slot.geometry->setUserPointer(&slot);  // names the shape to the child-pair filter of compounds
  return true;
}

void PhysicsWorld::Impl::shapePose(const CollisionShape& shape, glm::vec3& position, glm::quat& rotation) {
  const Placement& p = shape.object().placement();
  rotation = p.rotation();
  position = p.position() + rotation * (shape.center * p.lossyScale());
}

PhysicsBodySlot* PhysicsWorld::Impl::bodyFor(const CollisionShape& shape) const {
  PhysicsBody* body = shape.object().get<PhysicsBody>();
  return body ? body->slot_ : nullptr;
}

bool PhysicsWorld::Impl::joinsBody(const PhysicsShapeSlot& slot) {
  return !slot.key.isTrigger && slot.key.kind != ShapeKind::Mesh;
}

// Puts a registered shape into the Bullet world: into its body or as its own object.
void PhysicsWorld::Impl::placeShape(PhysicsShapeSlot& slot) {
  if (!buildGeometry(slot)) return;
  PhysicsBodySlot* body = bodyFor(*slot.shape);
  if (body && joinsBody(slot)) {
    slot.layer = slot.shape->object().layer();  // the body counts the change as it joins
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
  slot.poseCount = slot.shape->object().placement().changeCount();
  slot.object->setWorldTransform(toBullet(slot.appliedPosition, slot.appliedRotation));
  dynamics.addCollisionObject(slot.object.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
  slot.layer = slot.shape->object().layer();
  if (!slot.key.isTrigger) solidChanged(slot.layer);
}

void PhysicsWorld::Impl::unplaceShape(PhysicsShapeSlot& slot) {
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
    if (!slot.key.isTrigger) solidChanged(slot.shape->object().layer());
  }
  slot.geometry.reset();
  slot.meshData.reset();
}

// --- bodies ---
void PhysicsWorld::Impl::readPose(const PhysicsBody& b, glm::vec3& position, glm::quat& rotation) {
  position = b.object().placement().position();
  rotation = b.object().placement().rotation();
}

void PhysicsWorld::Impl::applySettings(PhysicsBodySlot& slot) {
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

bool PhysicsWorld::Impl::settingsChanged(const PhysicsBodySlot& slot) const {
  const PhysicsBody& b = *slot.body;
  const float mass = b.mass > 0.001f ? b.mass : 0.001f;
  return slot.kinematic != b.isKinematic || slot.mass != mass || slot.gravity != b.useGravity ||
         slot.drag != b.drag || slot.angularDrag != b.angularDrag;
}

// Re-adds the body with its current children and settings; Bullet needs the body out of the world to
// change its shape or its kinematic flag.
void PhysicsWorld::Impl::rebuildBody(PhysicsBodySlot& slot) {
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
  if (!slot.kinematic && !wasKinematic) {
    rigid.setLinearVelocity(velocity);
    rigid.setAngularVelocity(spin);
  }
  placeBody(slot);
}

// The body's own Bullet body joins the world at the object's placement.
void PhysicsWorld::Impl::addOwnRigid(PhysicsBodySlot& slot) {
  btRigidBody& rigid = *slot.rigid;
  if (slot.inWorld) dynamics.removeRigidBody(&rigid);
  readPose(*slot.body, slot.posePosition, slot.poseRotation);
  slot.poseCount = slot.body->object().placement().changeCount();
  const btTransform pose = toBullet(slot.posePosition, slot.poseRotation);
  rigid.setWorldTransform(pose);
  rigid.setInterpolationWorldTransform(pose);
  dynamics.addRigidBody(&rigid, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
  slot.inWorld = true;
  solidChanged(slot.body->object().layer());
}

// --- transforms ---
// The world scale of the shape's object, read only when something that sets it changed (its own
// scale, a parent's, or its parent): objects move every frame but hardly ever change size.
glm::vec3 PhysicsWorld::Impl::scaleOf(PhysicsShapeSlot& slot) {
  const Placement& p = slot.shape->object().placement();
  if (p.scaleChangeCount() == slot.scaleCount) return slot.key.scale;
  slot.scaleCount = p.scaleChangeCount();
  return p.lossyScale();
}

void PhysicsWorld::Impl::syncShape(PhysicsShapeSlot& slot) {
  // A new world scale is a new key; otherwise the shape tells whether its fields still make the key.
  if (scaleOf(slot) != slot.key.scale || !slot.shape->hasKey(slot.key)) {
    // Sizes, centre, trigger flag or scale changed: build it again, in its body or on its own.
    unplaceShape(slot);
    placeShape(slot);
    return;
  }
  if (const int layer = slot.shape->object().layer(); layer != slot.layer) {
    // Casts test the layer when they run; movers that remember what they found must hear of it.
    if (slot.layer >= 0) solidChanged(slot.layer);
    solidChanged(layer);
    slot.layer = layer;
  }
  if (!slot.object) return;
  // Most shapes are scenery that never moves: one comparison of change counts tells.
  const std::uint64_t count = slot.shape->object().placement().changeCount();
  if (count == slot.poseCount) return;
  slot.poseCount = count;
  glm::vec3 position;
  glm::quat rotation;
  shapePose(*slot.shape, position, rotation);
  if (samePose(position, rotation, slot.appliedPosition, slot.appliedRotation)) return;
  slot.appliedPosition = position;
  slot.appliedRotation = rotation;
  slot.object->setWorldTransform(toBullet(position, rotation));
  dynamics.updateSingleAabb(slot.object.get());
  if (!slot.key.isTrigger) solidChanged(slot.layer);
}

void PhysicsWorld::Impl::syncBody(PhysicsBodySlot& slot) {
  if (settingsChanged(slot)) {
    if (slot.kinematic != slot.body->isKinematic)
      rebuildBody(slot);
    else
      applySettings(slot);
  }
  if (slot.cluster) {
    // A member follows its placement through the cluster; moved to another parent, it regroups. Only
    // re-parenting (which moves the scale change count) can change the parent, so most frames look no
    // further.
    const std::uint64_t parentCount = slot.body->object().placement().scaleChangeCount();
    if (parentCount == slot.clusterParentCount) return;
    slot.clusterParentCount = parentCount;
    if (!slot.cluster->parent || slot.cluster->parent != slot.body->object().parent()) placeBody(slot);
    return;
  }
  const std::uint64_t count = slot.body->object().placement().changeCount();
  if (count == slot.poseCount) return;
  slot.poseCount = count;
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
  } else {
    solidChanged(slot.body->object().layer());
  }
  if (slot.inWorld) dynamics.updateSingleAabb(&rigid);
}

void PhysicsWorld::Impl::syncAll() {
  // Index loops: a rebuilt shape may not change the lists, but stay safe against it anyway. Most
  // bodies and shapes are a character's zones, which move through their cluster: what syncBody and
  // syncShape would find of them (same settings, same parent, same key and layer) is looked at here
  // first, and only a zone with something to do pays for the rest.
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    PhysicsBodySlot& b = *bodies[i];
    if (b.cluster && !settingsChanged(b) &&
        b.body->object().placement().scaleChangeCount() == b.clusterParentCount)
      continue;
    syncBody(b);
  }
  for (std::size_t i = 0; i < clusters.size(); ++i) syncCluster(*clusters[i]);
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    PhysicsShapeSlot& s = *shapes[i];
    const SceneObject& o = s.shape->object();
    if (s.body && o.placement().scaleChangeCount() == s.scaleCount && o.layer() == s.layer &&
        s.shape->hasKey(s.key))
      continue;
    syncShape(s);
  }
  needsSync = false;
}

void PhysicsWorld::Impl::writeBack() {
  for (auto& slot : bodies) {
    if (slot->kinematic || !slot->rigid->isActive()) continue;
    const btTransform& t = slot->rigid->getWorldTransform();
    Placement& p = slot->body->object().placement();
    p.setPosition(toGlm(t.getOrigin()));
    p.setRotation(toGlm(t.getRotation()));
    slot->posePosition = p.position();
    slot->poseRotation = p.rotation();
    slot->poseCount = p.changeCount();
  }
}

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
  // Kinematic bodies under this object that shared one Bullet body now hang from a body: each its own.
  impl_->regroupChildrenOf(body.object());
}

void PhysicsWorld::removeBody(PhysicsBody& body) {
  PhysicsBodySlot* slot = body.slot_;
  if (!slot) return;
  // Joints on the body go with it, so none is left pointing at a deleted Bullet body.
  while (slot->rigid->getNumConstraintRefs() > 0)
    impl_->dynamics.removeConstraint(slot->rigid->getConstraintRef(0));
  impl_->leaveCluster(*slot);
  if (slot->inWorld) impl_->dynamics.removeRigidBody(slot->rigid.get());
  slot->inWorld = false;
  impl_->solidChanged(body.object().layer());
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

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() {
  return impl_->dynamics;
}

btRigidBody* PhysicsWorld::bulletBody(PhysicsBody& body) {
  // A member of a cluster has no Bullet body of its own in the world (it is kinematic: nothing joins it).
  return body.slot_ && !body.slot_->cluster ? body.slot_->rigid.get() : nullptr;
}

void PhysicsWorld::applyBodySettings(PhysicsBody& body) {
  if (body.slot_) impl_->syncBody(*body.slot_);
}

void PhysicsWorld::syncTransforms() {
  impl_->syncAll();
}

void PhysicsWorld::fixedStep(World&, float seconds) {
  impl_->syncAll();
  for (auto& b : impl_->bodies) b->preStepVelocity = toGlm(b->bullet().getLinearVelocity());
  if (seconds > 0.f) impl_->dynamics.stepSimulation(seconds, 0, seconds);
  impl_->writeBack();
  // Triggers and static geometry riding on bodies that just moved (a body's own shapes moved with it;
  // their edits are picked up by the next full sync, before any cast or step).
  for (std::size_t i = 0; i < impl_->shapes.size(); ++i)
    if (!impl_->shapes[i]->body) impl_->syncShape(*impl_->shapes[i]);
  impl_->collectCollisions();
  impl_->collectTriggers();
  impl_->dispatchEvents();
  impl_->needsSync = true;
}

void PhysicsWorld::frameEnd(World&) {
  impl_->needsSync = true;
}

bool PhysicsWorld::ignoring(const CollisionShape& a, const CollisionShape& b) const {
  return impl_->ignoring(a, b);
}

void PhysicsWorld::forgetIgnoredPairs(const CollisionShape& shape) {
  std::erase_if(impl_->ignoredPairs,
                [&](const Impl::IgnoredPair& p) { return p.first == &shape || p.second == &shape; });
}

void PhysicsWorld::ignoreContacts(CollisionShape& a, CollisionShape& b, bool ignore) {
  if (&a == &b) return;
  if (!impl_->setIgnored(a, b, ignore)) return;
  if (!a.slot_ || !b.slot_) return;
  btCollisionObject* oa = impl_->collisionObjectOf(*a.slot_);
  btCollisionObject* ob = impl_->collisionObjectOf(*b.slot_);
  if (!oa || !ob || oa == ob || !oa->getBroadphaseHandle() || !ob->getBroadphaseHandle()) return;
  btOverlappingPairCache* cache = impl_->broadphase.getOverlappingPairCache();
  if (ignore) {
    // Bodies already touching keep their pair (and their contact) unless it is removed here.
    if (impl_->allIgnored(oa, ob))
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
}  // namespace sd
