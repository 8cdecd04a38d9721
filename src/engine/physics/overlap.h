#pragma once

#include <glm/glm.hpp>

namespace sd {

class CollisionShape;
class PhysicsBody;
class SceneObject;

// One touching point between an overlap probe and a shape. A shape touched in several places gives one
// entry per point. The pointers are valid only within the frame of the query; keep a Ref to hold on.
struct Overlap {
  CollisionShape* shape = nullptr;
  SceneObject* object = nullptr;
  PhysicsBody* body = nullptr;
  glm::vec3 point{0.f};   // on the other shape's surface
  glm::vec3 normal{0.f};  // unit, from the other shape towards the probe: the way out
  float depth = 0;        // how far the probe reaches into the shape, in metres (0: just touching)
};

}  // namespace sd
