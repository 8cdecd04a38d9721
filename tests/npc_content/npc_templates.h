#pragma once

// The shipped NPC kinds as the tests of this folder check them, and small geometry readers of a
// template's hit zones.

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/physics/box_shape.h"
#include "engine/physics/collision_shape.h"
#include "engine/physics/sphere_shape.h"
#include "engine/scene_object.h"

namespace sd::test {

struct NpcKind {
  const char* templateName;
  int faction;
  bool stateAnimator;
  bool zonesOnRoot;  // the zones hang from the root, which is its own animated object
  bool zoneBodies;   // each zone has a kinematic body (a ragdoll at death)
  const char* zoneTag;
  const char* rootTag;
  bool lifeBar;
};

inline constexpr std::array<NpcKind, 8> kHumanoids{{
    {"npc_zombie", 2, false, false, true, "Flesh", "Untagged", false},
    {"npc_robot", 2, false, false, false, "Metal", "Untagged", false},
    {"npc_alien", 2, false, false, true, "Flesh", "Untagged", false},
    {"npc_granny", 2, true, false, true, "Flesh", "Untagged", true},
    {"npc_swat", 2, true, false, true, "Flesh", "Untagged", true},
    {"npc_kid", 1, false, false, true, "kid", "kid1", false},
    {"npc_brian", 1, false, true, true, "Brian", "Untagged", false},
    {"npc_ally", 1, false, false, true, "Flesh", "Untagged", false},
}};

inline constexpr std::array<const char*, 7> kZoneNames{"Head", "Chest", "Hips", "ArmL",
                                                       "ArmR", "LegL",  "LegR"};

inline SceneObject* zoneOf(SceneObject& root, const char* zone) {
  if (SceneObject* z = root.findChild(std::string("Model/") + zone)) return z;
  return root.findChild(zone);
}

// Distance from a world point to a box or sphere shape (0 inside it).
inline float distanceToShape(const CollisionShape& shape, const glm::vec3& point) {
  const SceneObject& o = shape.object();
  const glm::vec3 local = glm::inverse(o.placement().rotation()) * (point - shape.worldCenter());
  if (const auto* box = dynamic_cast<const BoxShape*>(&shape)) {
    const glm::vec3 half = box->size * 0.5f;
    const glm::vec3 outside = glm::max(glm::abs(local) - half, glm::vec3(0.f));
    return glm::length(outside);
  }
  if (const auto* sphere = dynamic_cast<const SphereShape*>(&shape))
    return std::max(0.f, glm::length(local) - sphere->radius);
  return glm::length(local);
}

// The highest point of the head zone's shape above the NPC's feet, at rest.
inline float headTop(SceneObject& root) {
  SceneObject* head = zoneOf(root, "Head");
  if (!head) return 0.f;
  const CollisionShape* shape = head->get<CollisionShape>();
  const float base = root.placement().position().y;
  if (const auto* sphere = dynamic_cast<const SphereShape*>(shape))
    return shape->worldCenter().y + sphere->radius - base;
  if (const auto* box = dynamic_cast<const BoxShape*>(shape))
    return shape->worldCenter().y + box->size.y * 0.5f - base;
  return 0.f;
}

// The head zone's largest extent (diameter or box edge).
inline float headSize(SceneObject& root) {
  SceneObject* head = zoneOf(root, "Head");
  if (!head) return 0.f;
  const CollisionShape* shape = head->get<CollisionShape>();
  if (const auto* sphere = dynamic_cast<const SphereShape*>(shape)) return 2.f * sphere->radius;
  if (const auto* box = dynamic_cast<const BoxShape*>(shape))
    return std::max({box->size.x, box->size.y, box->size.z});
  return 0.f;
}

}  // namespace sd::test
