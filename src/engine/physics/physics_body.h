#pragma once

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/type_registry.h"

namespace sd {

class PhysicsWorld;
struct PhysicsBodySlot;

// A rigid body made of the solid shapes on its object (box, sphere, capsule; centre of mass at the
// object's origin). A dynamic body is moved by the physics step and writes its pose back into the
// object's placement; a kinematic one follows the placement and pushes dynamic bodies aside. The fields
// may be changed at any time; the change takes effect at once for the calls below and at the next step
// otherwise. Moving the object of a dynamic body by hand places the body there (a teleport).
//
// A body with no solid shape still falls, but touches nothing.
class PhysicsBody : public Component {
 public:
  static void describe(TypeInfo<PhysicsBody>& t);
  ~PhysicsBody() override;

  float mass = 1.f;  // kilograms; values at or below 0 count as 0.001
  bool isKinematic = false;
  bool useGravity = true;
  float drag = 0.f;           // linear: velocity falls by a factor e^-drag per second
  float angularDrag = 0.05f;  // the same for spin

  // Forces act during the next physics step only; impulses change the velocity at once. All of them do
  // nothing to a kinematic body or without a physics world.
  void addForce(const glm::vec3& force);
  void addImpulse(const glm::vec3& impulse);
  // An impulse at a world point: pushes and spins.
  void addImpulseAtPoint(const glm::vec3& impulse, const glm::vec3& worldPoint);
  glm::vec3 velocity() const;
  void setVelocity(const glm::vec3& velocity);
  glm::vec3 angularVelocity() const;  // radians per second about each world axis
  void setAngularVelocity(const glm::vec3& velocity);
  void setKinematic(bool kinematic);
  // Whether the body takes part in the physics world now.
  bool simulated() const { return slot_ != nullptr; }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* physics_ = nullptr;
  PhysicsBodySlot* slot_ = nullptr;
};

}  // namespace sd
