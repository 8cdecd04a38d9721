#pragma once

#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"
#include "player/capsule_mover.h"

namespace sd {

class InputControl;
class PhysicsWorld;

// The player's body: walks kinematically in the directions the view faces. Posture (crouched, prone),
// sprint and lean are kept here for the NPCs' senses. The body is a capsule of `capsuleHeight` and
// `capsuleRadius` whose centre is the object's position.
//
// In a world with physics the capsule collides with the solid static and kinematic shapes on the layers
// of `collisionMask`: it slides along walls, walks up steps of up to `stepHeight`, stands on whatever is
// under it and falls with the physics gravity off edges; `velocity` is then the motion it really made.
// Without physics it walks on the flat plane at `groundHeight`.
class FPSRigidBodyWalker : public Component {
 public:
  static void describe(TypeInfo<FPSRigidBodyWalker>& t);

  float walkSpeed = 4.f;  // metres per second
  float sprintSpeed = 7.f;
  float crouchSpeed = 2.f;
  float proneSpeed = 1.f;
  float speedFactor = 1.f;  // the slow-motion effect and other effects scale the speed
  float capsuleHeight = 2.f;
  float capsuleRadius = 0.4f;
  float standingEyeHeight = 1.6f;  // camera height above the ground while standing
  float groundHeight = 0.f;        // height of the ground plane the body walks on (no physics)
  float stepHeight = 0.5f;         // steps up to this high are walked onto
  int collisionMask = 1025;        // layers the body collides with: props (0) and level geometry (10)
  Ref<SceneObject> leanObj;        // moves sideways when leaning
  float leanAmt = 0.5f;            // metres the lean object moves
  float leanPos = 0.f;             // current lean offset, -1..1
  bool crouched = false;
  bool prone = false;
  bool sprintActive = false;
  float dropTime = -10.f;            // game time of the last landing after a fall
  bool drowning = false;             // the body is under water (no water yet: stays false)
  float inputX = 0.f, inputY = 0.f;  // movement input of this frame, -1..1
  glm::vec3 velocity{0.f};
  Ref<InputControl> InputComponent;
  bool takesInput = true;  // cleared for a dead body, which still falls but no longer walks

  void onStart() override;
  void onFrame() override;

  // Ends every movement at once: input, sprint and speed.
  void Stop();
  // Camera height above the body's centre for the current posture.
  float eyeOffset() const;

 private:
  void moveOnGroundPlane(float dt);
  void moveWithPhysics(PhysicsWorld& physics, float dt);

  float fallSpeed_ = 0.f;
  bool grounded_ = false;
  float fallen_ = 0.f;   // height lost since the body last stood on something
  glm::vec3 slip_{0.f};  // sideways push off an edge, applied with the next move
  CapsuleMover mover_;
};

}  // namespace sd
