#include "player/fps_rigid_body_walker.h"

#include <algorithm>
#include <cmath>

#include "engine/world.h"
#include "player/input_control.h"

namespace sd {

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
      .field("leanObj", &FPSRigidBodyWalker::leanObj)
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
      .op("Stop", &FPSRigidBodyWalker::Stop);
}

void FPSRigidBodyWalker::onStart() {
  if (!InputComponent) InputComponent = object().get<InputControl>();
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
}

void FPSRigidBodyWalker::onFrame() {
  const float dt = time().deltaTime();
  if (dt <= 0.f) return;
  if (const InputControl* in = InputComponent.get()) {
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

  // Walk along the ground in the facing direction; a diagonal is no faster than a straight line.
  Placement& p = object().placement();
  glm::vec3 forward = p.forward(), right = p.right();
  forward.y = right.y = 0.f;
  if (glm::length(forward) > 1e-4f) forward = glm::normalize(forward);
  if (glm::length(right) > 1e-4f) right = glm::normalize(right);
  glm::vec3 wish = right * inputX + forward * inputY;
  if (glm::length(wish) > 1.f) wish = glm::normalize(wish);
  velocity = wish * speed;
  glm::vec3 position = p.position() + velocity * dt;
  const float standHeight = groundHeight + capsuleHeight * 0.5f;
  // No physics yet: a body above the ground falls straight down onto it; the landing is the drop time.
  if (position.y > standHeight) {
    fallSpeed_ += 9.81f * dt;
    position.y -= fallSpeed_ * dt;
  }
  if (position.y <= standHeight) {
    if (fallSpeed_ > 0.f) dropTime = static_cast<float>(time().time());
    fallSpeed_ = 0.f;
    position.y = standHeight;
  }
  p.setPosition(position);
  if (SceneObject* lean = leanObj.get()) {
    glm::vec3 local = lean->placement().localPosition();
    local.x = leanPos * leanAmt;
    lean->placement().setLocalPosition(local);
  }
}

}  // namespace sd
