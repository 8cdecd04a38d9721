#pragma once

// Internal to the physics folder: the Bullet side of shapes and bodies. Never include this from game
// code or from headers outside engine/physics.

#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/collision_shape.h"

namespace sd {

class PhysicsBody;
struct PhysicsBodySlot;

inline btVector3 toBullet(const glm::vec3& v) {
  return {v.x, v.y, v.z};
}
inline glm::vec3 toGlm(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBullet(const glm::quat& q) {
  return {q.x, q.y, q.z, q.w};
}
inline glm::quat toGlm(const btQuaternion& q) {
  return glm::quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform toBullet(const glm::vec3& position, const glm::quat& rotation) {
  return btTransform(toBullet(rotation), toBullet(position));
}

// What a Bullet collision object stands for (its user index); the user pointer is the slot.
enum SlotOwnerKind : int { kOwnedByShape = 1, kOwnedByBody = 2 };

// A registered shape. Static geometry, triggers and meshes have their own collision object; the solid
// convex shapes of a body are children of the body's compound shape instead.
struct PhysicsShapeSlot {
  CollisionShape* shape = nullptr;
  std::uint64_t serial = 0;  // registration order: sorts pairs and hits the same way every run
  ShapeKey key;              // what the geometry was built from
  std::unique_ptr<btTriangleMesh> meshData;
  std::unique_ptr<btCollisionShape> geometry;  // null: no usable geometry, the shape takes no part
  std::unique_ptr<btCollisionObject> object;   // own collision object, in the Bullet world
  PhysicsBodySlot* body = nullptr;             // set while a child of a body's compound
  int childIndex = -1;
  glm::vec3 appliedPosition{0.f};
  glm::quat appliedRotation{1.f, 0.f, 0.f, 0.f};
  std::uint64_t poseCount = 0;  // the placement's change count when the pose was last applied
  int layer = -1;               // the object's layer as last seen, to notice a change
};

struct PhysicsBodySlot {
  PhysicsBody* body = nullptr;
  std::uint64_t serial = 0;
  btEmptyShape emptyShape;  // stands in while the body has no solid shape
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> rigid;
  std::vector<PhysicsShapeSlot*> children;  // index = child index in the compound
  bool inWorld = false;
  // Settings as applied to Bullet, to notice changes of the component's fields.
  bool kinematic = false;
  float mass = 1.f;
  bool gravity = true;
  float drag = 0.f;
  float angularDrag = 0.f;
  // Pose last written into (dynamic) or read from (kinematic) the object's placement.
  glm::vec3 posePosition{0.f};
  glm::quat poseRotation{1.f, 0.f, 0.f, 0.f};
  std::uint64_t poseCount = 0;  // the placement's change count when the pose was last read or written
  glm::vec3 preStepVelocity{0.f};
};

}  // namespace sd
