#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/contact.h"
#include "engine/physics/overlap.h"
#include "engine/physics/ray_hit.h"
#include "engine/service.h"

class btConvexShape;
class btDiscreteDynamicsWorld;
class btRigidBody;

namespace sd {

class CollisionShape;
class PhysicsBody;
class World;

// The physics of a world: collision shapes, rigid bodies, casts, trigger and collision events, on Bullet.
// One physics step runs for every fixed step of the world (Time::fixedDeltaTime game seconds, so the time
// scale slows or stops it). Each step, in this order: static shapes, triggers and kinematic bodies take
// their objects' placements; the bodies move; dynamic bodies write their poses back; collisions that
// began report onCollisionEnter to both objects; trigger pairs report enter, stay or exit to both.
//
// Layers: every shape is on its object's collision layer (0–31); a cast's layer mask holds bit 1 << layer
// for each layer it tests (-1: all). Casts see trigger shapes unless queriesHitTriggers is false.
//
// Kinematic bodies that hang side by side under one object without a body (a character's hit zones)
// share one Bullet body inside: one broadphase box per character, each zone still its own shape, body
// and layer to casts and contacts. Their velocity is then their parent's. A zone that turns dynamic
// leaves for a body of its own.
//
// Game code reaches Bullet only through this class and the shape and body components.
class PhysicsWorld : public Service {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world's physics, added when missing. Shapes and bodies already enabled join it.
  static PhysicsWorld& install(World& world);

  void setGravity(const glm::vec3& gravity);
  glm::vec3 gravity() const;
  bool queriesHitTriggers = true;

  // --- casts: every hit along the way, nearest first, one per shape; `hits` is cleared and refilled ---
  // A cast gives a kept list room for kCastHitRoom hits the first time; a list reserved to that much at
  // set-up never touches the heap during play.
  static constexpr std::size_t kCastHitRoom = 128;
  // `direction` need not be unit length; a zero direction or a distance at or below 0 finds nothing.
  // A ray does not see a shape it starts inside.
  void rayCastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                  std::vector<RayHit>& hits);
  // A sphere swept along the direction. Shapes the sphere overlaps where it starts are hits at distance
  // 0, with the normal facing back along the cast.
  void sphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                     int layerMask, std::vector<RayHit>& hits);
  // An upright capsule (`height` from end to end, at least 2 × radius) swept from `centre` along the
  // direction, with the same rules as sphereCastAll.
  void capsuleCastAll(const glm::vec3& centre, float radius, float height, const glm::vec3& direction,
                      float maxDistance, int layerMask, std::vector<RayHit>& hits);
  void lineCastAll(const glm::vec3& from, const glm::vec3& to, int layerMask, std::vector<RayHit>& hits);
  // Whether anything lies on the line (no hit list).
  bool lineCast(const glm::vec3& from, const glm::vec3& to, int layerMask);

  // --- overlaps: every point where a probe touches or enters a shape; `out` is cleared and refilled ---
  // Ordered by shape (in the order shapes joined the world), then deepest first. One query stands in for
  // a column of sphere casts when all that is wanted is what already overlaps. Triggers follow
  // queriesHitTriggers, as for casts.
  void overlapSphere(const glm::vec3& centre, float radius, int layerMask, std::vector<Overlap>& out);
  // An upright capsule, `height` from end to end (at least 2 × radius).
  void overlapCapsule(const glm::vec3& centre, float radius, float height, int layerMask,
                      std::vector<Overlap>& out);

  // Grows whenever something that can block a mover changes on one of the mask's layers: a solid static
  // shape or a kinematic body placed, moved, removed, resized or moved to another layer. Dynamic bodies
  // and triggers do not count. A mover that remembers its last answer compares this to know the answer
  // still holds.
  std::uint64_t solidChangeCount(int layerMask) const;

  // Queries run so far (casts and overlaps), for benchmarks and the dump.
  std::uint64_t queryCount() const;

  // Contacts between the two shapes (collisions and trigger reports) stop, or start again. Casts are not
  // affected. The setting stays with the shapes while they live, through disabling and enabling. It holds
  // per pair of shapes also where a body is made of several: a body passes through the ignored shape of
  // another and still meets its other shapes.
  void ignoreContacts(CollisionShape& a, CollisionShape& b, bool ignore = true);
  bool ignoring(const CollisionShape& a, const CollisionShape& b) const;
  // A shape that dies leaves every ignored pair it is part of (its destruction calls this).
  void forgetIgnoredPairs(const CollisionShape& shape);

  // Brings every shape and body to its object's placement now. Casts do this on their own once per
  // frame and after each physics step.
  void syncTransforms();

  std::size_t shapeCount() const;
  std::size_t bodyCount() const;

  // --- Service ---
  void fixedStep(World& world, float seconds) override;
  void frameEnd(World& world) override;

  // --- called by the components ---
  void addShape(CollisionShape& shape);
  void removeShape(CollisionShape& shape);
  void addBody(PhysicsBody& body);
  void removeBody(PhysicsBody& body);
  void applyBodySettings(PhysicsBody& body);

  // For joints (engine/physics only): the Bullet world, and a body's Bullet side (null when it has none).
  btDiscreteDynamicsWorld& bulletWorld();
  btRigidBody* bulletBody(PhysicsBody& body);

  struct Impl;

 private:
  void overlapAll(const btConvexShape& shape, const glm::vec3& centre, int layerMask,
                  std::vector<Overlap>& out);
  void sweepAll(const btConvexShape& shape, const glm::vec3& origin, const glm::vec3& direction,
                float maxDistance, int layerMask, std::vector<RayHit>& hits);

  std::unique_ptr<Impl> impl_;
};

}  // namespace sd
