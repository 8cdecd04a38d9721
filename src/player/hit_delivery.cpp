#include "player/hit_delivery.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/collision_shape.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/ray_hit.h"
#include "engine/world.h"
#include "player/apple_fall.h"
#include "player/explosive_object.h"
#include "player/fps_player.h"
#include "player/lean_collider_damage.h"
#include "player/mine_explosion.h"

namespace sd {

namespace {

bool partOf(const SceneObject& object, const SceneObject* rig) {
  return rig && (&object == rig || object.isDescendantOf(*rig));
}

// The push of a hit on a free body; bodies that hang or are animated (kinematic) do not move.
void push(SceneObject& struck, const HitRecord& hit) {
  if (hit.force <= 0.f || glm::length(hit.direction) < 1e-6f) return;
  PhysicsBody* body = struck.get<PhysicsBody>();
  if (!body || body->isKinematic) return;
  body->addImpulseAtPoint(glm::normalize(hit.direction) * hit.force, hit.point);
}

}  // namespace

const void* HitDelivery::receiverOf(const SceneObject& struck) {
  if (const LeanColliderDamage* lean = struck.get<LeanColliderDamage>())
    if (const FPSPlayer* player = lean->FPSPlayerComponent.get()) return player;
  if (const FPSPlayer* player = struck.get<FPSPlayer>()) return player;
  return &struck;
}

HitTarget HitDelivery::classify(const SceneObject& struck) {
  if (struck.get<FPSPlayer>() || struck.get<LeanColliderDamage>()) return HitTarget::Player;
  if (struck.get<AppleFall>()) return HitTarget::Apple;
  if (struck.get<ExplosiveObject>()) return HitTarget::Explosive;
  if (struck.get<MineExplosion>()) return HitTarget::Mine;
  return HitTarget::Geometry;
}

HitOutcome HitDelivery::deliver(SceneObject& struck, const HitRecord& hit) {
  HitOutcome out;
  out.target = classify(struck);
  switch (out.target) {
    case HitTarget::Player:
      if (FPSPlayer* player = struck.get<FPSPlayer>())
        player->ApplyDamage(hit.amount, hit.attacker, hit.melee);
      else if (LeanColliderDamage* lean = struck.get<LeanColliderDamage>())
        lean->ApplyDamage(hit.amount);
      break;
    case HitTarget::Apple:
    case HitTarget::Explosive:
    case HitTarget::Mine:
      // A hanging prop lets go first; the same object may also be a charge that then takes the hit.
      if (AppleFall* apple = struck.get<AppleFall>()) apple->ApplyDamage(hit.amount);
      if (ExplosiveObject* charge = struck.get<ExplosiveObject>()) {
        if (!charge->instigator) charge->instigator = hit.attacker;
        charge->ApplyDamage(hit.amount);
      } else if (MineExplosion* mine = struck.get<MineExplosion>()) {
        mine->ApplyDamage(hit.amount);
      }
      break;
    default:
      break;
  }
  push(struck, hit);
  return out;
}

const RayHit* HitDelivery::firstHit(World& world, const glm::vec3& origin, const glm::vec3& direction,
                                    float range, int layerMask, const SceneObject* ignore,
                                    std::vector<RayHit>& hits) {
  hits.clear();
  PhysicsWorld* physics = world.service<PhysicsWorld>();
  if (!physics) return nullptr;
  physics->rayCastAll(origin, direction, range, layerMask, hits);
  for (const RayHit& h : hits) {
    if (!h.object || !h.shape || partOf(*h.object, ignore)) continue;
    // Shots pass through trigger volumes (pickups, zones of scripts) unless the volume is itself a
    // target, like a mine's.
    if (h.shape->isTrigger && classify(*h.object) == HitTarget::Geometry) continue;
    return &h;
  }
  return nullptr;
}

float HitDelivery::falloff(float distance, float radius) {
  if (radius <= 0.f || !(distance < radius)) return 0.f;
  return 1.f - std::max(distance, 0.f) / radius;
}

int HitDelivery::blast(World& world, const BlastSpec& spec) {
  PhysicsWorld* physics = world.service<PhysicsWorld>();
  if (!physics || !(spec.radius > 0.f)) return 0;
  std::vector<RayHit> inReach;
  physics->sphereCastAll(spec.centre, spec.radius, glm::vec3(0, 1, 0), 1e-3f, kBlastMask, inReach);

  // One delivery per receiver: the player's body and lean shape are one player, and an object with
  // several shapes is one object. The nearest shape of each speaks for it.
  struct Reach {
    const void* receiver;
    SceneObject* object;
    glm::vec3 point;
    float distance;
  };
  std::vector<Reach> reached;
  const SceneObject* source = spec.source.get();
  for (const RayHit& h : inReach) {
    if (!h.object || !h.shape || partOf(*h.object, source)) continue;
    if (h.shape->isTrigger && classify(*h.object) == HitTarget::Geometry) continue;
    const void* receiver = receiverOf(*h.object);
    const glm::vec3 point = h.shape->worldCenter();
    const float distance = glm::length(point - spec.centre);
    auto same =
        std::find_if(reached.begin(), reached.end(), [&](const Reach& r) { return r.receiver == receiver; });
    if (same == reached.end())
      reached.push_back({receiver, h.object, point, distance});
    else if (distance < same->distance)
      *same = {receiver, h.object, point, distance};
  }

  // Refs first: a delivery can end objects that later entries point at.
  std::vector<std::pair<Ref<SceneObject>, Reach>> targets;
  targets.reserve(reached.size());
  for (const Reach& r : reached) targets.push_back({Ref<SceneObject>(r.object), r});

  int damaged = 0;
  std::vector<RayHit> cover;
  for (auto& [ref, r] : targets) {
    SceneObject* target = ref.get();
    if (!target || target->markedForDestruction()) continue;
    // Level geometry between the centre and the target shields it.
    physics->lineCastAll(spec.centre, r.point, kCoverMask, cover);
    const bool shielded = std::any_of(cover.begin(), cover.end(), [&](const RayHit& c) {
      return c.object && c.object != target && !partOf(*c.object, source) && !c.shape->isTrigger;
    });
    if (shielded) continue;
    const float share = falloff(r.distance, spec.radius);
    if (share <= 0.f) continue;
    HitRecord hit;
    hit.amount = spec.damage * share;
    hit.attacker = spec.attacker;
    hit.point = r.point;
    const glm::vec3 away = r.point - spec.centre;
    hit.direction = glm::length(away) > 1e-4f ? glm::normalize(away) : glm::vec3(0, 1, 0);
    hit.normal = -hit.direction;
    hit.force = spec.force * share;
    hit.explosion = true;
    if (deliver(*target, hit).target != HitTarget::Geometry) ++damaged;
  }
  return damaged;
}

}  // namespace sd
