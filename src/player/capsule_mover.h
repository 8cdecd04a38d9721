#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/overlap.h"
#include "engine/physics/ray_hit.h"

namespace sd {

class CollisionShape;
class PhysicsBody;
class PhysicsWorld;
class SceneObject;

// Moves an upright capsule through the solid static and kinematic shapes of a physics world: it slides
// along what it runs into (sphere casts), finds what it stands on and pushes itself out of shapes it
// overlaps (one overlap query). Positions are the capsule's feet (the lowest point of its bottom cap).
// Triggers, dynamic bodies, shapes on layers outside the mask and the shapes of `self` and its children are
// passed through.
//
// Sideways, the capsule is a column of spheres from `stepHeight` above the feet up to its top: anything
// lower is a step, which findGround lifts the feet onto. One hit list is kept and reused, so moving does
// not allocate once the list has grown to the largest cast.
//
// A body that stands still among scenery that does not move asks the same questions every frame: the
// last answer of pushOut, findGround and hasHeadroom is kept with the world's count of solid changes on
// the mask's layers, and given again, without a query, while the feet, the body, the question and that
// count are unchanged.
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
  bool blocks(const CollisionShape* shape, const SceneObject* object, const PhysicsBody* hitBody,
              const SceneObject& self) const;
  Ground searchGround(PhysicsWorld& physics, const SceneObject& self, const glm::vec3& feet, float depth);
  bool searchHeadroom(PhysicsWorld& physics, const SceneObject& self, const glm::vec3& feet, float rise);
  int columnCount() const;
  glm::vec3 columnCentre(const glm::vec3& feet, int index, int count) const;
  Ground groundUnderHead(PhysicsWorld& physics, const SceneObject& self, const glm::vec3& feet, float depth);

  // The last question of one kind and its answer.
  struct Remembered {
    bool valid = false;
    const PhysicsWorld* physics = nullptr;
    const SceneObject* self = nullptr;
    std::uint64_t solidChanges = 0;
    Body body;
    glm::vec3 feet{0.f};
    float argument = 0.f;
  };
  bool recall(const Remembered& r, const PhysicsWorld& physics, const SceneObject& self,
              const glm::vec3& feet, float argument) const;
  void remember(Remembered& r, const PhysicsWorld& physics, const SceneObject& self, const glm::vec3& feet,
                float argument) const;

  std::vector<RayHit> hits_;
  std::vector<Overlap> overlaps_;
  Remembered pushOutAsked_, groundAsked_, headroomAsked_;
  glm::vec3 pushOutAnswer_{0.f};
  Ground groundAnswer_;
  bool headroomAnswer_ = true;
};

}  // namespace sd
