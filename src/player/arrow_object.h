#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/physics/ray_hit.h"
#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"

namespace sd {

class BoxShape;
class PhysicsBody;

// An arrow from the player's bow. It flies under gravity on its physics body, nose first. Each physics
// step it looks along the stretch it just flew for the first thing in the way (so a fast arrow cannot
// pass through a thin target), deals its damage there as the player's hit, and sticks: it stops, its
// box shape becomes a trigger and it rides along with what it hit.
//
// An NPC that dies with arrows in it lets them go (`falling`): the body is no longer kinematic, the box
// solid, the tag "Usable", so they drop to the ground and the player can pick them up again (one arrow
// back to the bow's ammunition). Arrows that miss everything remove themselves after `lifeTime`.
class ArrowObject : public Component {
 public:
  static void describe(TypeInfo<ArrowObject>& t);

  Ref<PhysicsBody> myRigidbody;  // found on this object at start
  Ref<BoxShape> myBoxCol;        // found on this object at start
  bool falling = false;          // released from a dead NPC: falls and can be picked up
  bool stuck = false;            // hit something and stays in it
  float damage = 50.f;           // the bow's damage, given at the shot
  float force = 4.f;             // push on a body it hits, newton-seconds
  float lifeTime = 30.f;         // seconds before an arrow removes itself, stuck or not
  Ref<SceneObject> shooter;      // the player's body: its shapes are not in the arrow's way
  Ref<SceneObject> bow;          // the bow's weapon object: a picked-up arrow goes back to it

  void onStart() override;
  void onPhysicsStep() override;
  void onFrame() override;

  // Sends the arrow off from where it is, at this velocity (metres per second).
  void Launch(const glm::vec3& velocity);
  // The use action on a lying arrow: back to the bow, and gone.
  void PickUpItem();

 private:
  void findParts();
  void stickInto(SceneObject& target, const glm::vec3& point, const glm::vec3& direction);
  glm::vec3 lastPosition_{0.f};
  float born_ = 0.f;
  bool launched_ = false;
  std::vector<RayHit> hits_;  // kept, so a flight allocates nothing once the list has grown
};

}  // namespace sd
