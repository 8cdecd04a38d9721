#include "engine/physics/ragdoll_joint.h"

#include <BulletDynamics/ConstraintSolver/btConeTwistConstraint.h>

#include "engine/physics/physics_body.h"
#include "engine/physics/physics_slots.h"
#include "engine/physics/physics_world.h"
#include "engine/scene_object.h"
#include "engine/world.h"

namespace sd {

SD_REGISTER_COMPONENT(RagdollJoint);

void RagdollJoint::describe(TypeInfo<RagdollJoint>& t) {
  t.field("connectedBody", &RagdollJoint::connectedBody)
      .field("swingSpan1", &RagdollJoint::swingSpan1)
      .field("swingSpan2", &RagdollJoint::swingSpan2)
      .field("twistSpan", &RagdollJoint::twistSpan);
}

RagdollJoint::RagdollJoint() = default;

RagdollJoint::~RagdollJoint() {
  disconnect();
}

void RagdollJoint::onEnable() {
  connect();
}

void RagdollJoint::onDisable() {
  disconnect();
}

void RagdollJoint::onDestroy() {
  disconnect();
}

namespace {

// The pose of a body's Bullet side: its object's world pose (centre of mass at the origin).
btTransform poseOf(const PhysicsBody& body) {
  const Placement& p = body.object().placement();
  return toBullet(p.position(), p.rotation());
}

// A rotation whose x axis is `axis` (unit length).
btQuaternion basisAlong(const btVector3& axis) {
  const btVector3 x(1, 0, 0);
  const btScalar d = x.dot(axis);
  if (d > 0.9999f) return btQuaternion::getIdentity();
  if (d < -0.9999f) return btQuaternion(btVector3(0, 0, 1), SIMD_PI);
  return shortestArcQuat(x, axis);
}

}  // namespace

bool RagdollJoint::connect() {
  disconnect();
  PhysicsBody* own = object().get<PhysicsBody>();
  PhysicsBody* other = connectedBody.get();
  if (!own || !other || own == other || own->isKinematic || other->isKinematic) return false;
  PhysicsWorld* physics = world().service<PhysicsWorld>();
  if (!physics) return false;
  physics->applyBodySettings(*own);  // a body switched to dynamic this frame joins the world now
  physics->applyBodySettings(*other);
  btRigidBody* a = physics->bulletBody(*other);
  btRigidBody* b = physics->bulletBody(*own);
  if (!a || !b) return false;

  // The joint frame in the world: at this object's origin, x along the limb (towards this body's shape,
  // or away from the body it hangs on when the shape sits on the pivot).
  const btVector3 pivot = toBullet(object().placement().position());
  btVector3 along = toBullet(other->object().placement().position()) - pivot;
  along = -along;
  if (const CollisionShape* shape = object().get<CollisionShape>()) {
    const btVector3 toShape = toBullet(shape->worldCenter()) - pivot;
    if (toShape.length2() > 1e-6f) along = toShape;
  }
  if (along.length2() < 1e-8f) along = btVector3(0, 1, 0);
  along.normalize();
  const btTransform joint(basisAlong(along), pivot);
  const btTransform frameA = poseOf(*other).inverse() * joint;
  const btTransform frameB = poseOf(*own).inverse() * joint;

  auto cone = std::make_unique<btConeTwistConstraint>(*a, *b, frameA, frameB);
  cone->setLimit(swingSpan1, swingSpan2, twistSpan);
  physics->bulletWorld().addConstraint(cone.get(), true);
  constraint_ = std::move(cone);
  physics_ = physics;
  ownBody_ = own;
  return true;
}

void RagdollJoint::disconnect() {
  if (!constraint_) return;
  // The physics world drops a joint itself when one of its bodies leaves; the bodies' Bullet sides may be
  // gone then and must not be touched. A joint still listed on this body's live Bullet side is in the world.
  if (inWorld()) physics_->bulletWorld().removeConstraint(constraint_.get());
  constraint_.reset();
  physics_ = nullptr;
  ownBody_.reset();
}

bool RagdollJoint::inWorld() const {
  PhysicsBody* own = ownBody_.get();
  btRigidBody* b = constraint_ && physics_ && own ? physics_->bulletBody(*own) : nullptr;
  if (!b) return false;
  for (int i = 0; i < b->getNumConstraintRefs(); ++i)
    if (b->getConstraintRef(i) == constraint_.get()) return true;
  return false;
}

bool RagdollJoint::connected() const {
  return inWorld();
}

float RagdollJoint::pivotGap() const {
  const PhysicsBody* own = ownBody_.get();
  const PhysicsBody* other = connectedBody.get();
  if (!inWorld() || !own || !other) return 0.f;
  const auto* cone = static_cast<const btConeTwistConstraint*>(constraint_.get());
  const btVector3 inA = poseOf(*other) * cone->getAFrame().getOrigin();
  const btVector3 inB = poseOf(*own) * cone->getBFrame().getOrigin();
  return (inA - inB).length();
}

}  // namespace sd
