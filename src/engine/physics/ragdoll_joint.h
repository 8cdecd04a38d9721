#pragma once

#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

class btTypedConstraint;

namespace sd {

class PhysicsBody;
class PhysicsWorld;

// A ball-and-socket joint with limits between the body on this object and `connectedBody`, the body it
// hangs on (a forearm on its upper arm, a head on the chest). The pivot is this object's origin; the joint's
// main axis points from the pivot along the limb. Limits are half angles in radians, measured from the pose
// the bodies had when the joint was made: `swingSpan1` and `swingSpan2` bound the limb's swing about the
// two axes across it, `twistSpan` its turn about itself.
//
// The joint holds only while both bodies are dynamic and in the same physics world; it is made when the
// component becomes enabled (or by connect()) and is gone when either body leaves the physics. Bodies it
// links do not collide with each other.
class RagdollJoint : public Component {
 public:
  static void describe(TypeInfo<RagdollJoint>& t);
  RagdollJoint();
  ~RagdollJoint() override;

  Ref<PhysicsBody> connectedBody;
  float swingSpan1 = 0.5f;
  float swingSpan2 = 0.5f;
  float twistSpan = 0.25f;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  // Makes the joint from the bodies' current poses (again, if it was made before). False when a body is
  // missing, kinematic or outside the physics.
  bool connect();
  void disconnect();
  // Whether the joint holds now: made, and both bodies still in the physics.
  bool connected() const;
  // How far apart, in metres, the two bodies' ends of the joint are now (0 for a joint that holds well).
  float pivotGap() const;

 private:
  bool inWorld() const;
  std::unique_ptr<btTypedConstraint> constraint_;
  PhysicsWorld* physics_ = nullptr;
  Ref<PhysicsBody> ownBody_;
};

}  // namespace sd
