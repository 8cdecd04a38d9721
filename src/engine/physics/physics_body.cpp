/*
 * Connects a body to the physics world: enabling adds it, while disabling, destroying or deleting
 * it takes it out. The calls that push the body or set a velocity share one order: return without
 * a world, apply the current fields, return if kinematic, wake the rigid body, then act. Velocity
 * reads go straight to the slot and give zero without one.
 */
#include "engine/physics/physics_body.h"

#include "engine/physics/physics_slots.h"
#include "engine/physics/physics_world.h"
#include "engine/scene_object.h"
#include "engine/world.h"

namespace sd {

SD_REGISTER_COMPONENT(PhysicsBody);

void PhysicsBody::describe(TypeInfo<PhysicsBody>& t) {
  t.field("mass", &PhysicsBody::mass)
      .field("isKinematic", &PhysicsBody::isKinematic)
      .field("useGravity", &PhysicsBody::useGravity)
      .field("drag", &PhysicsBody::drag)
      .field("angularDrag", &PhysicsBody::angularDrag)
      .op("setKinematic", &PhysicsBody::setKinematic);
}

PhysicsBody::~PhysicsBody() {
  if (physics_ && slot_) physics_->removeBody(*this);
}

void PhysicsBody::onEnable() {
  if (auto* physics = world().service<PhysicsWorld>()) physics->addBody(*this);
}

void PhysicsBody::onDisable() {
  if (physics_) physics_->removeBody(*this);
}

void PhysicsBody::onDestroy() {
  if (physics_) physics_->removeBody(*this);
}

void PhysicsBody::setKinematic(bool kinematic) {
  isKinematic = kinematic;
  if (physics_) physics_->applyBodySettings(*this);
}

void PhysicsBody::addForce(const glm::vec3& force) {
  if (!physics_) return;
  // The public fields can be edited without a call, so they are applied first: a mass changed just
  // before already counts for this force.
  physics_->applyBodySettings(*this);
  if (isKinematic) return;
  // Bullet does not move a sleeping body, and a force alone does not wake it.
  slot_->rigid->activate(true);
  slot_->rigid->applyCentralForce(toBullet(force));
}

void PhysicsBody::addImpulse(const glm::vec3& impulse) {
  if (!physics_) return;
  physics_->applyBodySettings(*this);
  if (isKinematic) return;
  slot_->rigid->activate(true);
  slot_->rigid->applyCentralImpulse(toBullet(impulse));
}

void PhysicsBody::addImpulseAtPoint(const glm::vec3& impulse, const glm::vec3& worldPoint) {
  if (!physics_) return;
  physics_->applyBodySettings(*this);
  if (isKinematic) return;
  btRigidBody& rigid = *slot_->rigid;
  rigid.activate(true);
  // Bullet wants the point relative to the centre of mass: (3, 1, 0) on a body centred at (2, 1,
  // 0) becomes (1, 0, 0).
  rigid.applyImpulse(toBullet(impulse), toBullet(worldPoint) - rigid.getCenterOfMassPosition());
}

glm::vec3 PhysicsBody::velocity() const {
  return slot_ ? toGlm(slot_->bullet().getLinearVelocity()) : glm::vec3(0.f);
}

void PhysicsBody::setVelocity(const glm::vec3& v) {
  if (!physics_) return;
  physics_->applyBodySettings(*this);
  if (isKinematic) return;
  slot_->rigid->activate(true);
  slot_->rigid->setLinearVelocity(toBullet(v));
}

glm::vec3 PhysicsBody::angularVelocity() const {
  return slot_ ? toGlm(slot_->bullet().getAngularVelocity()) : glm::vec3(0.f);
}

void PhysicsBody::setAngularVelocity(const glm::vec3& v) {
  if (!physics_) return;
  physics_->applyBodySettings(*this);
  if (isKinematic) return;
  slot_->rigid->activate(true);
  slot_->rigid->setAngularVelocity(toBullet(v));
}

}  // namespace sd
