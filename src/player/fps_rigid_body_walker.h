#pragma once

#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"

namespace sd {

class InputControl;

// The player's body: walks on the ground plane, kinematically, in the directions the view faces. Posture
// (crouched, prone), sprint and lean are kept here for the NPCs' senses. The body shape is a capsule of
// `capsuleHeight` standing on the ground at the object's position minus half its height.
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
  float groundHeight = 0.f;        // height of the ground plane the body walks on
  Ref<SceneObject> leanObj;        // moves sideways when leaning
  float leanAmt = 0.5f;            // metres the lean object moves
  float leanPos = 0.f;             // current lean offset, -1..1
  bool crouched = false;
  bool prone = false;
  bool sprintActive = false;
  float dropTime = -10.f;            // game time of the last landing
  bool drowning = false;             // the body is under water (no water yet: stays false)
  float inputX = 0.f, inputY = 0.f;  // movement input of this frame, -1..1
  glm::vec3 velocity{0.f};
  Ref<InputControl> InputComponent;

  void onStart() override;
  void onFrame() override;

  // Ends every movement at once: input, sprint and speed.
  void Stop();
  // Camera height above the body's centre for the current posture.
  float eyeOffset() const;

 private:
  float fallSpeed_ = 0.f;
};

}  // namespace sd
