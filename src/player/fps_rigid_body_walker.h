#pragma once

#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"
#include "player/capsule_mover.h"

namespace sd {

class CapsuleShape;
class CollisionShape;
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
//
// `capsule` is the body as others see it (bullets, NPC sight, the NPCs' aim at a quarter of its height):
// the walker keeps it standing on the feet, `capsuleHeight` tall, `crouchHeight` crouched and
// `proneHeight` prone, so a ducking player is harder to hit. The walker's own casts keep the standing
// size. `leanCol` is the head shape on layer 20 that leans with `leanObj`: NPCs that see it know the
// player is peeking round a corner.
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
  float crouchHeight = 1.2f;       // height of `capsule` while crouched, metres
  float proneHeight = 0.6f;        // height of `capsule` while prone, metres
  Ref<CapsuleShape> capsule;       // the body shape; found on this object when not set
  Ref<SceneObject> leanObj;        // moves sideways when leaning
  Ref<CollisionShape> leanCol;     // the lean shape on layer 20, on or under `leanObj`
  float leanDistance = 0.5f;       // metres the lean object moves at a full lean
  float leanAmt = 0.f;             // the lean now, metres: negative left, positive right
  float leanPos = 0.f;             // lean input followed smoothly, -1..1
  bool crouched = false;
  bool prone = false;
  bool sprintActive = false;
  float dropTime = -10.f;            // game time of the last landing after a fall
  bool drowning = false;             // the body is under water (no water yet: stays false)
  float inputX = 0.f, inputY = 0.f;  // movement input of this frame, -1..1
  glm::vec3 velocity{0.f};
  Ref<InputControl> InputComponent;
  bool takesInput = true;   // cleared for a dead body, which still falls but no longer walks
  float climbSpeed = 2.5f;  // metres per second up or down a ladder or ledge
  int climbZones = 0;       // climbing zones the body is inside now (kept by the zones)

  void onStart() override;
  void onFrame() override;

  // Ends every movement at once: input, sprint and speed.
  void Stop();
  // Camera height above the body's centre for the current posture.
  float eyeOffset() const;
  // Holding on to a ladder or ledge: no falling, forward climbs.
  bool climbing() const { return climbZones > 0 && takesInput; }
  // Height of the body shape for the current posture, metres.
  float postureHeight() const;

 private:
  void moveOnGroundPlane(float dt);
  void moveWithPhysics(PhysicsWorld& physics, float dt);
  void fitCapsule();

  float fallSpeed_ = 0.f;
  bool grounded_ = false;
  float fallen_ = 0.f;   // height lost since the body last stood on something
  glm::vec3 slip_{0.f};  // sideways push off an edge, applied with the next move
  CapsuleMover mover_;
};

}  // namespace sd
