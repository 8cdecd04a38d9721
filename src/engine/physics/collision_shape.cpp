/*
 * Ties a shape to the physics world over its lifetime and places its geometry in the world.
 * Enabling adds the shape to the PhysicsWorld service; disabling, destroying and the destructor
 * take it out through the stored physics_ pointer. World triangles come from the local ones of the
 * derived type, turned and moved to the scaled centre.
 */
#include "engine/physics/collision_shape.h"

#include <algorithm>

#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/scene_object.h"
#include "engine/world.h"

namespace sd {

SD_REGISTER_COMPONENT(CollisionShape);

void CollisionShape::describe(TypeInfo<CollisionShape>& t) {
  t.field("isTrigger", &CollisionShape::isTrigger).field("center", &CollisionShape::center);
}

// Covers a shape that is still registered when it is deleted; it uses the stored pointer and does
// not look up the world.
CollisionShape::~CollisionShape() {
  if (physics_ && slot_) physics_->removeShape(*this);
}

// Leaves kind at None; derived types call this first, then fill in their kind and sizes.
ShapeKey CollisionShape::keyAtScale(const glm::vec3& scale) const {
  ShapeKey k;
  k.center = center;
  k.isTrigger = isTrigger;
  k.scale = scale;
  return k;
}

glm::vec3 CollisionShape::worldScale() const {
  return object().placement().lossyScale();
}

PhysicsBody* CollisionShape::attachedBody() const {
  return object().get<PhysicsBody>();
}

// The offset is scaled before it is rotated: centre (0, 1, 0) at scale 2 on an unrotated object at
// (5, 0, 0) gives (5, 2, 0).
glm::vec3 CollisionShape::worldCenter() const {
  const Placement& p = object().placement();
  return p.position() + p.rotation() * (center * p.lossyScale());
}

void CollisionShape::appendWorldTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const {
  const std::size_t firstVertex = vertices.size();
  appendLocalTriangles(vertices, indices);  // its indices already count the vertices before it
  const glm::quat rotation = object().placement().rotation();
  const glm::vec3 origin = worldCenter();
  // Starts at firstVertex so that vertices of shapes appended earlier are not moved again. Scale
  // is already in the local vertices, so only rotation and origin are applied.
  for (std::size_t i = firstVertex; i < vertices.size(); ++i) vertices[i] = origin + rotation * vertices[i];
}

bool CollisionShape::ignores(const CollisionShape& other) const {
  // In the physics, straight there (contact filters ask this); out of it, through the world's service.
  const PhysicsWorld* physics =
      physics_ ? physics_ : const_cast<CollisionShape*>(this)->world().service<PhysicsWorld>();
  // Without a physics service no pair is ignored.
  return physics && physics->ignoring(*this, other);
}

void CollisionShape::onEnable() {
  if (auto* physics = world().service<PhysicsWorld>()) physics->addShape(*this);
}

void CollisionShape::onDisable() {
  if (physics_) physics_->removeShape(*this);
}

// Ignored pairs are dropped here and not in onDisable, even when the shape is not in the physics
// at that moment.
void CollisionShape::onDestroy() {
  if (physics_) physics_->removeShape(*this);
  if (auto* physics = world().service<PhysicsWorld>()) physics->forgetIgnoredPairs(*this);
}

}  // namespace sd
