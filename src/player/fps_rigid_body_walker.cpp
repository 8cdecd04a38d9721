#include "player/fps_rigid_body_walker.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/capsule_shape.h"
#include "engine/physics/physics_world.h"
#include "engine/world.h"
#include "player/input_control.h"

namespace sd {

namespace {
constexpr float kPlaneGravity = 9.81f;
constexpr float kTerminalSpeed = 50.f;  // metres per second: a fall out of the world stays finite
constexpr float kSlipSpeed = 2.f;       // how fast the body slides off an edge it hangs on
constexpr float kLandingDrop = 0.01f;   // a fall shorter than this is no landing
}  // namespace

SD_REGISTER_COMPONENT(FPSRigidBodyWalker);

void FPSRigidBodyWalker::describe(TypeInfo<FPSRigidBodyWalker>& t) {
  t.field("walkSpeed", &FPSRigidBodyWalker::walkSpeed)
      .field("sprintSpeed", &FPSRigidBodyWalker::sprintSpeed)
      .field("crouchSpeed", &FPSRigidBodyWalker::crouchSpeed)
      .field("proneSpeed", &FPSRigidBodyWalker::proneSpeed)
      .field("speedFactor", &FPSRigidBodyWalker::speedFactor)
      .field("capsuleHeight", &FPSRigidBodyWalker::capsuleHeight)
      .field("capsuleRadius", &FPSRigidBodyWalker::capsuleRadius)
      .field("standingEyeHeight", &FPSRigidBodyWalker::standingEyeHeight)
      .field("groundHeight", &FPSRigidBodyWalker::groundHeight)
      .field("stepHeight", &FPSRigidBodyWalker::stepHeight)
      .field("collisionMask", &FPSRigidBodyWalker::collisionMask)
      .field("crouchHeight", &FPSRigidBodyWalker::crouchHeight)
      .field("proneHeight", &FPSRigidBodyWalker::proneHeight)
      .field("capsule", &FPSRigidBodyWalker::capsule)
      .field("leanObj", &FPSRigidBodyWalker::leanObj)
      .field("leanCol", &FPSRigidBodyWalker::leanCol)
      .field("leanDistance", &FPSRigidBodyWalker::leanDistance)
      .field("leanAmt", &FPSRigidBodyWalker::leanAmt)
      .field("leanPos", &FPSRigidBodyWalker::leanPos)
      .field("crouched", &FPSRigidBodyWalker::crouched)
      .field("prone", &FPSRigidBodyWalker::prone)
      .field("sprintActive", &FPSRigidBodyWalker::sprintActive)
      .field("dropTime", &FPSRigidBodyWalker::dropTime)
      .field("drowning", &FPSRigidBodyWalker::drowning)
      .field("inputX", &FPSRigidBodyWalker::inputX)
      .field("inputY", &FPSRigidBodyWalker::inputY)
      .field("velocity", &FPSRigidBodyWalker::velocity)
      .field("InputComponent", &FPSRigidBodyWalker::InputComponent)
      .field("takesInput", &FPSRigidBodyWalker::takesInput)
      .field("climbSpeed", &FPSRigidBodyWalker::climbSpeed)
      .field("climbZones", &FPSRigidBodyWalker::climbZones)
      .op("Stop", &FPSRigidBodyWalker::Stop);
}

void FPSRigidBodyWalker::onStart() {
  if (!InputComponent) InputComponent = object().get<InputControl>();
  if (!capsule) capsule = object().get<CapsuleShape>();
  fitCapsule();
}

float FPSRigidBodyWalker::postureHeight() const {
  if (prone) return std::min(proneHeight, capsuleHeight);
  if (crouched) return std::min(crouchHeight, capsuleHeight);
  return capsuleHeight;
}

// The body shape shrinks towards the feet, which stay where the standing capsule has them.
void FPSRigidBodyWalker::fitCapsule() {
  CapsuleShape* shape = capsule.get();
  if (!shape) return;
  const float height = postureHeight();
  if (shape->height != height) shape->height = height;
  const float drop = (height - capsuleHeight) * 0.5f;
  if (shape->center.y != drop) shape->center.y = drop;
}

float FPSRigidBodyWalker::eyeOffset() const {
  const float eye = standingEyeHeight - capsuleHeight * 0.5f;
  if (prone) return eye - 1.2f;
  if (crouched) return eye - 0.6f;
  return eye;
}

void FPSRigidBodyWalker::Stop() {
  inputX = inputY = 0.f;
  sprintActive = false;
  velocity = glm::vec3(0.f);
  fallSpeed_ = 0.f;
  fallen_ = 0.f;
  slip_ = glm::vec3(0.f);
}

void FPSRigidBodyWalker::onFrame() {
  const float dt = time().deltaTime();
  if (dt <= 0.f) return;
  const InputControl* in = InputComponent.get();
  if (in && takesInput) {
    inputX = in->moveX;
    inputY = in->moveY;
    if (in->crouchPress) {
      crouched = !crouched;
      prone = false;
    }
    if (in->pronePress) {
      prone = !prone;
      crouched = false;
    }
    sprintActive = in->sprintHold && inputY > 0.f && !crouched && !prone;
    const float lean = in->leanLeftHold == in->leanRightHold ? 0.f : (in->leanLeftHold ? -1.f : 1.f);
    leanPos += std::clamp(lean - leanPos, -4.f * dt, 4.f * dt);
  }
  const float speed = (prone          ? proneSpeed
                       : crouched     ? crouchSpeed
                       : sprintActive ? sprintSpeed
                                      : walkSpeed) *
                      speedFactor;

  // Walk in the facing direction; a diagonal is no faster than a straight line.
  const Placement& p = object().placement();
  glm::vec3 forward = p.forward(), right = p.right();
  forward.y = right.y = 0.f;
  if (glm::length(forward) > 1e-4f) forward = glm::normalize(forward);
  if (glm::length(right) > 1e-4f) right = glm::normalize(right);
  glm::vec3 wish = right * inputX + forward * inputY;
  if (glm::length(wish) > 1.f) wish = glm::normalize(wish);
  velocity = wish * speed;
  if (PhysicsWorld* physics = world().service<PhysicsWorld>())
    moveWithPhysics(*physics, dt);
  else
    moveOnGroundPlane(dt);
  leanAmt = leanPos * leanDistance;
  if (SceneObject* lean = leanObj.get()) {
    glm::vec3 local = lean->placement().localPosition();
    local.x = leanAmt;
    lean->placement().setLocalPosition(local);
  }
  fitCapsule();
}

void FPSRigidBodyWalker::moveOnGroundPlane(float dt) {
  Placement& p = object().placement();
  glm::vec3 position = p.position() + velocity * dt;
  const float standHeight = groundHeight + capsuleHeight * 0.5f;
  // A body above the ground falls straight down onto it; the landing is the drop time.
  if (position.y > standHeight) {
    fallSpeed_ += kPlaneGravity * dt;
    position.y -= fallSpeed_ * dt;
  }
  if (position.y <= standHeight) {
    if (fallSpeed_ > 0.f) dropTime = static_cast<float>(time().time());
    fallSpeed_ = 0.f;
    position.y = standHeight;
  }
  p.setPosition(position);
}

void FPSRigidBodyWalker::moveWithPhysics(PhysicsWorld& physics, float dt) {
  Placement& p = object().placement();
  const glm::vec3 toFeet(0.f, capsuleHeight * 0.5f, 0.f);
  mover_.body = {capsuleRadius, capsuleHeight, stepHeight, collisionMask};
  const glm::vec3 before = p.position() - toFeet;
  glm::vec3 feet = mover_.slide(physics, object(), before, velocity * dt + slip_);
  feet = mover_.pushOut(physics, object(), feet);
  slip_ = glm::vec3(0.f);

  if (climbing()) {
    // On a ladder or ledge: forward climbs, back climbs down to the ground, nothing falls.
    const float rise = climbSpeed * inputY * dt;
    if (rise > 0.f && mover_.hasHeadroom(physics, object(), feet, rise)) {
      feet.y += rise;
    } else if (rise < 0.f) {
      const CapsuleMover::Ground below = mover_.findGround(physics, object(), feet, -rise);
      feet.y = below.found ? std::max(feet.y + rise, below.height) : feet.y + rise;
    }
    grounded_ = false;
    fallSpeed_ = 0.f;
    fallen_ = 0.f;
    velocity = (feet - before) / dt;
    p.setPosition(feet + toFeet);
    return;
  }

  // Standing, the feet follow the ground down a step; in the air they fall by the gravity of the physics.
  float fall = 0.f;
  if (!grounded_) {
    fallSpeed_ = std::min(fallSpeed_ + std::max(-physics.gravity().y, 0.f) * dt, kTerminalSpeed);
    fall = fallSpeed_ * dt;
  }
  const CapsuleMover::Ground ground =
      mover_.findGround(physics, object(), feet, fall + (grounded_ ? stepHeight : 0.f));
  // Flat ground carries the body, and so does an edge at or above the feet (the rim of a step it walks
  // onto); an edge below the feet is one the body is slipping off.
  const bool standing = ground.found && (ground.walkable || ground.height >= feet.y - 1e-3f);
  if (standing && ground.height > feet.y &&
      !mover_.hasHeadroom(physics, object(), feet, ground.height - feet.y)) {
    // No room to rise onto it: the body stays where it was this frame.
    feet = glm::vec3(before.x, feet.y, before.z);
  } else if (standing) {
    if (!grounded_ && fallen_ > kLandingDrop) dropTime = static_cast<float>(time().time());
    feet.y = ground.height;
    grounded_ = true;
    fallSpeed_ = 0.f;
    fallen_ = 0.f;
  } else {
    float to = feet.y - fall;
    if (ground.found && ground.height > to) {
      // Hanging on an edge: held up by it while it pushes the body off sideways.
      to = ground.height;
      fallSpeed_ = 0.f;
      glm::vec3 away(ground.normal.x, 0.f, ground.normal.z);
      if (glm::length(away) > 1e-4f) slip_ = glm::normalize(away) * (kSlipSpeed * dt);
    }
    fallen_ += std::max(feet.y - to, 0.f);
    feet.y = to;
    grounded_ = false;
  }
  velocity = (feet - before) / dt;
  p.setPosition(feet + toFeet);
}

}  // namespace sd
