#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/ray_hit.h"

namespace sd {

class PhysicsWorld;
class SceneObject;

// Moves an upright capsule through the solid static and kinematic shapes of a physics world, with sphere
// casts only: it slides along what it runs into, finds what it stands on and pushes itself out of shapes
// it overlaps. Positions are the capsule's feet (the lowest point of its bottom cap). Triggers, dynamic
// bodies, shapes on layers outside the mask and the shapes of `self` and its children are passed through.
//
// Sideways, the capsule is a column of spheres from `stepHeight` above the feet up to its top: anything
// lower is a step, which findGround lifts the feet onto. One hit list is kept and reused, so moving does
// not allocate once the list has grown to the largest cast.
class CapsuleMover {
 public:
  struct Body {
    float radius = 0.4f;
    float height = 2.f;
    float stepHeight = 0.5f;
    int layerMask = -1;
  };
  struct Ground {
    bool found = false;
    bool walkable = false;  // flat enough to stand on (else an edge or a slope to slide off)
    float height = 0.f;     // where the feet rest when they touch it
    glm::vec3 normal{0.f, 1.f, 0.f};
  };

  // Gap kept between the capsule and what it touches, so the next cast starts outside.
  static constexpr float kSkin = 0.02f;
  // Ground whose normal points up at least this much is walkable (45 degrees).
  static constexpr float kWalkableNormalY = 0.7f;

  CapsuleMover();

  Body body;

  // Sideways out of every shape the capsule overlaps or nearly touches; returns the new feet.
  glm::vec3 pushOut(PhysicsWorld& physics, const SceneObject& self, glm::vec3 feet);
  // Moves the feet by the horizontal part of `move`, stopping at walls and sliding along them.
  glm::vec3 slide(PhysicsWorld& physics, const SceneObject& self, glm::vec3 feet, glm::vec3 move);
  // What lies under the capsule from a step height above the feet down to `depth` below them.
  Ground findGround(PhysicsWorld& physics, const SceneObject& self, const glm::vec3& feet, float depth);
  // Whether the capsule can rise by `rise` without its head entering anything.
  bool hasHeadroom(PhysicsWorld& physics, const SceneObject& self, const glm::vec3& feet, float rise);

 private:
  bool blocks(const RayHit& hit, const SceneObject& self) const;
  int columnCount() const;
  glm::vec3 columnCentre(const glm::vec3& feet, int index, int count) const;
  Ground groundUnderHead(PhysicsWorld& physics, const SceneObject& self, const glm::vec3& feet, float depth);

  std::vector<RayHit> hits_;
};

}  // namespace sd
