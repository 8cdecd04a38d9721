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
#include "engine/ref.h"
#include "engine/scene_object.h"

namespace sd {

class PhysicsBody;
class SceneObject;
struct PhysicsBodySlot;
struct PhysicsClusterSlot;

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
enum SlotOwnerKind : int { kOwnedByShape = 1, kOwnedByBody = 2, kOwnedByCluster = 3 };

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
  std::uint64_t poseCount = 0;   // the placement's change count when the pose was last applied
  int layer = -1;                // the object's layer as last seen, to notice a change
  std::uint64_t scaleCount = 0;  // the placement's scale change count when its world scale was last read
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
  // Set while the body is a member of a cluster; its own rigid body is then out of the Bullet world.
  PhysicsClusterSlot* cluster = nullptr;
  int clusterFirstChild = 0;       // its shapes' child indices in the cluster's compound start here
  glm::vec3 clusterPosition{0.f};  // pose in the cluster's (unscaled) frame, as last applied
  glm::quat clusterRotation{1.f, 0.f, 0.f, 0.f};
  std::uint64_t clusterLocalCount = 0;   // the placement's local change count when that pose was read
  std::uint64_t clusterParentCount = 0;  // its scale change count (re-parenting moves it) when last grouped

  // The Bullet body that stands for this one in the world.
  btRigidBody& bullet() const;
};

// Kinematic bodies that hang side by side under one object without a body of its own (a character's hit
// zones) share one kinematic Bullet body whose compound shape holds all their shapes, placed at that
// object. The broadphase then tracks one box per character instead of one per zone, and the step moves
// one body. Each member's shapes keep their own child indices, so casts and contacts still name the zone.
struct PhysicsClusterSlot {
  Ref<SceneObject> parent;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> rigid;
  std::vector<PhysicsBodySlot*> members;    // in the order they joined
  std::vector<PhysicsShapeSlot*> children;  // index = child index in the compound
  std::vector<glm::vec3> offsets;           // per child: the shape's centre in its member's frame
  bool inWorld = false;
  std::uint32_t layerBits = 0;  // the members' layers, for the broadphase side of a cast's mask
  glm::vec3 scale{1.f};         // the parent's scale, which member offsets are measured in
  std::uint64_t poseCount = 0;  // the parent's placement change count when last applied
};

inline btRigidBody& PhysicsBodySlot::bullet() const {
  return cluster ? *cluster->rigid : *rigid;
}

}  // namespace sd
