/*
 * Works out where the bot should aim and whether a shot would get there. aimPoint picks a point on
 * the target, lineOfFire casts a ray at it through firstStruck and judges what was struck, and
 * aimAt tries one point after another until a line is clear. The two kid checks are plain geometry
 * and cast no ray. Casts share the buffer hits_, so one instance must not cast from two threads at
 * once.
 */
#include "bot/bot_senses.h"

#include <algorithm>
#include <cmath>

#include "damage/breakable_object.h"
#include "damage/location_damage.h"
#include "engine/physics/collision_shape.h"
#include "engine/scene_object.h"
#include "engine/world.h"
#include "npc/ai.h"
#include "player/hit_delivery.h"

namespace sd {

namespace {
// The middle of a body part: its shape's centre, which may sit off the part's own origin.
glm::vec3 partCentre(const SceneObject& part) {
  if (const CollisionShape* shape = part.get<CollisionShape>()) return shape->worldCenter();
  return part.placement().position();
}
}  // namespace

glm::vec3 BotSenses::aimPoint(const SceneObject& target, float fallbackRise) {
  if (target.get<AI>()) {
    // The chest is the largest zone, and the one an aim at the middle of the body lands on.
    const LocationDamage* anyZone = nullptr;
    // Zones are looked for on the target's children and on their children, no deeper. An active
    // part named "Chest" ends the search at once; otherwise the first zone met is kept as the
    // fallback.
    for (const auto& child : target.children()) {
      for (const auto& part : child->children()) {
        const LocationDamage* zone = part->get<LocationDamage>();
        if (!zone || !part->activeInHierarchy()) continue;
        if (part->name() == "Chest") return partCentre(*part);
        if (!anyZone) anyZone = zone;
      }
      if (const LocationDamage* zone = child->get<LocationDamage>(); zone && !anyZone) anyZone = zone;
    }
    if (anyZone) return partCentre(anyZone->object());
  }
  // Reached by targets without an AI and by NPCs on which no zone was found.
  if (const CollisionShape* shape = target.getInChildren<CollisionShape>()) return shape->worldCenter();
  return target.placement().position() + glm::vec3(0.f, fallbackRise, 0.f);
}

bool BotSenses::kidNear(World& world, const glm::vec3& point, float distance) {
  const SceneObject* kid = world.findWithTag("kid1");
  // The distance is measured from 0.6 m above the kid's origin, so a point on the ground at its
  // feet is already 0.6 m away.
  return kid && glm::distance(kid->placement().position() + glm::vec3(0.f, 0.6f, 0.f), point) < distance;
}

bool BotSenses::kidInCone(World& world, const glm::vec3& eye, const glm::vec3& point, float spreadDegrees,
                          float targetRadius) {
  const SceneObject* kid = world.findWithTag("kid1");
  if (!kid) return false;
  const glm::vec3 toKid = aimPoint(*kid) - eye, toPoint = point - eye;
  const float kidDistance = glm::length(toKid), pointDistance = glm::length(toPoint);
  // Both lengths are divisors further down, so near-zero ones must leave here: an eye on top of
  // the kid counts as a danger.
  if (kidDistance < 1e-3f) return true;
  if (pointDistance < 1e-3f || kidDistance > pointDistance + 1.f) return false;
  // Behind a target wider than the spread at its distance (with the kick of a shot), every ray lands on
  // the target first.
  const float cone = pointDistance * std::tan(glm::radians(spreadDegrees + 0.5f));
  // With a spread of 2 degrees at 10 m the cone is 10 * tan(2.5) = 0.44 m; a target radius of 1 m
  // gives 0.7 m, so a kid just behind it is covered.
  if (kidDistance > pointDistance && cone < targetRadius * 0.7f) return false;
  const float angle =
      glm::degrees(std::acos(std::clamp(glm::dot(toKid / kidDistance, toPoint / pointDistance), -1.f, 1.f)));
  // The kid's own width seen from here, and a few degrees for the kick of the last shot.
  const float width = glm::degrees(std::atan2(0.4f, kidDistance));
  // For a kid 4 m away the width is atan(0.4 / 4) = 5.7 degrees, so a spread of 2 gives a limit of
  // 9.7 degrees.
  return angle < spreadDegrees + width + 2.f;
}

const SceneObject* BotSenses::firstStruck(World& world, const glm::vec3& eye, const glm::vec3& direction,
                                          float range, const SceneObject* shooter) {
  const RayHit* hit =
      HitDelivery::firstHit(world, eye, direction, range, HitDelivery::kShotMask, shooter, hits_);
  return hit ? hit->object : nullptr;
}

bool BotSenses::lineOfFire(World& world, const glm::vec3& eye, const glm::vec3& point,
                           const SceneObject& target, const SceneObject* shooter, float range) {
  const glm::vec3 d = point - eye;
  const float distance = glm::length(d);
  if (distance < 1e-4f || distance > range) return false;
  // The ray runs 1 m past the point, so a surface slightly behind the point is still struck.
  const SceneObject* struck = firstStruck(world, eye, d / distance, distance + 1.f, shooter);
  if (!struck || (struck != &target && !struck->isDescendantOf(target))) return false;
  // A struck descendant must itself carry one of these components; the target's own object needs
  // neither.
  return struck == &target || struck->get<LocationDamage>() || struck->get<BreakableObject>();
}

bool BotSenses::aimAt(World& world, const glm::vec3& eye, const SceneObject& target,
                      const SceneObject* shooter, float range, glm::vec3& point, bool headFirst) {
  if (headFirst && target.get<AI>())
    for (const auto& child : target.children())
      if (const SceneObject* head = child->findChild("Head");
          head && head->get<LocationDamage>() && head->activeInHierarchy() &&
          lineOfFire(world, eye, partCentre(*head), target, shooter, range)) {
        point = partCentre(*head);
        return true;
      }
  // The point is written before the test, so the caller gets a usable aim even when the result is
  // false.
  point = aimPoint(target);
  if (lineOfFire(world, eye, point, target, shooter, range)) return true;
  if (!target.get<AI>()) return false;
  for (const auto& child : target.children())
    for (const auto& part : child->children())
      if (part->get<LocationDamage>() && part->activeInHierarchy() &&
          lineOfFire(world, eye, partCentre(*part), target, shooter, range)) {
        point = partCentre(*part);
        return true;
      }
  point = aimPoint(target);
  return false;
}

}  // namespace sd
