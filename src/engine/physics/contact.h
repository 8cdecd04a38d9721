#pragma once

#include <glm/glm.hpp>

namespace sd {

class CollisionShape;
class PhysicsBody;
class SceneObject;

struct ContactPoint {
  glm::vec3 point{0.f};   // world position, on the other shape's surface
  glm::vec3 normal{0.f};  // world direction from the other shape towards this one
  float separation = 0;   // negative while the shapes overlap
};

// A collision as seen by one of the two objects (onCollisionEnter). Valid only during the call.
struct Contact {
  static constexpr int kMaxPoints = 4;

  CollisionShape* shape = nullptr;       // this object's shape that was touched
  CollisionShape* otherShape = nullptr;  // the shape it touched
  SceneObject* otherObject = nullptr;
  PhysicsBody* otherBody = nullptr;  // null for static geometry
  glm::vec3 relativeVelocity{0.f};   // velocity of the other body relative to this one, at the start
  int pointCount = 0;
  ContactPoint points[kMaxPoints];

  CollisionShape& other() const { return *otherShape; }
};

}  // namespace sd
