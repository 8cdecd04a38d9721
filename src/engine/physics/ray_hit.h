#pragma once

#include <glm/glm.hpp>

namespace sd {

class CollisionShape;
class PhysicsBody;
class SceneObject;

// One hit of a cast. The pointers are valid only within the frame of the cast; keep a Ref to hold on.
struct RayHit {
  CollisionShape* shape = nullptr;
  SceneObject* object = nullptr;
  glm::vec3 point{0.f};   // where the cast touched the shape (for a sphere cast: the contact point)
  glm::vec3 normal{0.f};  // surface normal at the hit, facing the caster
  float distance = 0;     // along the cast from its origin; 0 for shapes a sphere cast starts inside
  PhysicsBody* body = nullptr;
};

}  // namespace sd
