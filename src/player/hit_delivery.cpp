#include "player/hit_delivery.h"

#include <algorithm>
#include <cmath>

#include "damage/breakable_object.h"
#include "damage/character_damage.h"
#include "damage/location_damage.h"
#include "engine/physics/collision_shape.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/ray_hit.h"
#include "engine/world.h"
#include "npc/ai.h"
#include "player/apple_fall.h"
#include "player/camera_control.h"
#include "player/explosive_object.h"
#include "player/fps_player.h"
#include "player/kill_popups.h"
#include "player/lean_collider_damage.h"
#include "player/mine_explosion.h"
#include "player/weapon_effects.h"

namespace sd {

namespace {

constexpr int kZoneLayer = 13;

bool partOf(const SceneObject& object, const SceneObject* rig) {
  return rig && (&object == rig || object.isDescendantOf(*rig));
}

// The NPC health behind a zone: the zone's brain's, or none when the zone lacks its brain.
CharacterDamage* healthOf(const LocationDamage& zone) {
  const AI* brain = zone.AIComponent.get();
  return brain ? brain->CharacterDamageComponent.get() : nullptr;
}

bool playersDoing(const World& world, const HitRecord& hit) {
  if (hit.isPlayer) return true;
  const FPSPlayer* player = CameraControl::mainPlayer(world);
  return hit.explosion && player && hit.attacker.get() == &player->object();
}

// One hit on NPC health, directly or through a zone; tells whether it was the lethal one.
template <class Apply>
bool lethal(CharacterDamage* health, Apply&& apply) {
  const bool alive = health && health->hitPoints > 0.f;
  apply();
  return alive && health->hitPoints <= 0.f;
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
  if (struck.layer() == kZoneLayer)
    if (const LocationDamage* zone = struck.get<LocationDamage>())
      if (const CharacterDamage* health = healthOf(*zone)) return health;
  return &struck;
}

HitTarget HitDelivery::classify(const SceneObject& struck) {
  if (struck.get<FPSPlayer>() || struck.get<LeanColliderDamage>()) return HitTarget::Player;
  if (struck.layer() == kZoneLayer && struck.get<LocationDamage>()) return HitTarget::Zone;
  if (struck.get<CharacterDamage>()) return HitTarget::Character;
  if ((struck.layer() == 0 || struck.layer() == 1) && struck.get<BreakableObject>()) return HitTarget::Prop;
  if (struck.get<AppleFall>()) return HitTarget::Apple;
  if (struck.get<ExplosiveObject>()) return HitTarget::Explosive;
  if (struck.get<MineExplosion>()) return HitTarget::Mine;
  return HitTarget::Geometry;
}

HitOutcome HitDelivery::deliver(SceneObject& struck, const HitRecord& hit) {
  HitOutcome out;
  out.target = classify(struck);
  switch (out.target) {
    case HitTarget::Zone: {
      LocationDamage& zone = *struck.get<LocationDamage>();
      AI* brain = zone.AIComponent.get();
      if (zone.brian) {
        // The scenario character wakes where an arrow or a blast strikes it; shots wake it through
        // their impact effects instead, and none of them hurts it.
        if (!hit.projectile && !hit.explosion) break;
        if (SceneObject* body = struck.parent())
          if (AI* sleeper = body->get<AI>()) sleeper->setEnabled(true);
        zone.hitbrian();
        break;
      }
      // Zones of dead NPCs (and of NPCs not awake yet) take nothing; a zone without its brain says so.
      if (brain && !brain->isActiveAndEnabled()) break;
      CharacterDamage* health = healthOf(zone);
      out.killed = lethal(health, [&] {
        zone.ApplyDamage(hit.amount, hit.direction, hit.origin, hit.attacker, hit.isPlayer, hit.explosion);
      });
      out.headshot = out.killed && struck.name() == "Head";
      if (health) out.victim = health->object();
      break;
    }
    case HitTarget::Character: {
      CharacterDamage& health = *struck.get<CharacterDamage>();
      out.killed = lethal(&health, [&] {
        health.ApplyDamage(hit.amount, hit.direction, hit.origin, hit.attacker, hit.isPlayer, hit.explosion,
                           Ref<PhysicsBody>(struck.get<PhysicsBody>()), hit.force);
      });
      out.victim = struck;
      break;
    }
    case HitTarget::Prop:
      struck.get<BreakableObject>()->ApplyDamage(hit.amount, false);
      break;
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
  if (out.killed && playersDoing(struck.world(), hit))
    if (KillPopups* popups = KillPopups::ofPlayer(struck.world()))
      if (SceneObject* body = out.victim.get()) popups->ShowKill(body->placement().position(), out.headshot);
  push(struck, hit);
  return out;
}

WeaponEffects* HitDelivery::playerEffects(const World& world) {
  FPSPlayer* player = CameraControl::mainPlayer(world);
  return player ? player->object().getInChildren<WeaponEffects>(true) : nullptr;
}

void HitDelivery::impact(WeaponEffects* effects, const RayHit& hit, bool melee) {
  if (!effects || !hit.shape) return;
  effects->ImpactEffects(Ref<CollisionShape>(hit.shape), hit.point, false, melee, hit.normal);
  effects->BulletMarks(hit, melee);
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

int HitDelivery::explode(SceneObject& self, const Ref<SceneObject>& effect, const Blast& reach) {
  World& world = self.world();
  if (const SceneObject* model = effect.get()) {
    SceneObject& shown = world.instantiate(*model);
    shown.placement().setPosition(reach.centre);
    shown.setActive(true);
  }
  self.destroy();
  return blast(world, reach);
}

int HitDelivery::blast(World& world, const Blast& reach) {
  PhysicsWorld* physics = world.service<PhysicsWorld>();
  if (!physics || !(reach.radius > 0.f)) return 0;
  std::vector<RayHit> inReach;
  physics->sphereCastAll(reach.centre, reach.radius, glm::vec3(0, 1, 0), 1e-3f, kBlastMask, inReach);

  // One delivery per receiver: the player's body and lean shape are one player, and an object with
  // several shapes is one object. The nearest shape of each speaks for it.
  struct Reach {
    const void* receiver;
    SceneObject* object;
    glm::vec3 point;
    float distance;
  };
  std::vector<Reach> reached;
  const SceneObject* source = reach.source.get();
  for (const RayHit& h : inReach) {
    if (!h.object || !h.shape || partOf(*h.object, source)) continue;
    if (h.shape->isTrigger && classify(*h.object) == HitTarget::Geometry) continue;
    const void* receiver = receiverOf(*h.object);
    const glm::vec3 point = h.shape->worldCenter();
    const float distance = glm::length(point - reach.centre);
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
    physics->lineCastAll(reach.centre, r.point, kCoverMask, cover);
    const bool shielded = std::any_of(cover.begin(), cover.end(), [&](const RayHit& c) {
      return c.object && c.object != target && !partOf(*c.object, source) && !c.shape->isTrigger;
    });
    if (shielded) continue;
    const float share = falloff(r.distance, reach.radius);
    if (share <= 0.f) continue;
    HitRecord hit;
    hit.amount = reach.damage * share;
    hit.attacker = reach.attacker;
    hit.origin = reach.centre;
    hit.point = r.point;
    const glm::vec3 away = r.point - reach.centre;
    hit.direction = glm::length(away) > 1e-4f ? glm::normalize(away) : glm::vec3(0, 1, 0);
    hit.normal = -hit.direction;
    hit.force = reach.force * share;
    hit.explosion = true;
    if (deliver(*target, hit).target != HitTarget::Geometry) ++damaged;
  }
  return damaged;
}

}  // namespace sd
