#include "player/mine_explosion.h"

#include "engine/physics/collision_shape.h"
#include "engine/world.h"
#include "player/hit_delivery.h"

namespace sd {

namespace {
// Set off by a hit, the mine goes up a moment later, so a blast among mines ripples outward.
constexpr float kHitDelay = 0.1f;
constexpr int kPlayerBodyLayer = 11;
constexpr int kZoneLayer = 13;
}  // namespace

SD_REGISTER_COMPONENT(MineExplosion);

void MineExplosion::describe(TypeInfo<MineExplosion>& t) {
  t.field("damage", &MineExplosion::damage)
      .field("radius", &MineExplosion::radius)
      .field("blastForce", &MineExplosion::blastForce)
      .field("triggerDelay", &MineExplosion::triggerDelay)
      .field("explosionEffect", &MineExplosion::explosionEffect)
      .field("triggered", &MineExplosion::triggered)
      .field("exploded", &MineExplosion::exploded)
      .op("ApplyDamage", &MineExplosion::ApplyDamage)
      .op("Explode", &MineExplosion::Explode);
}

void MineExplosion::onTriggerEnter(CollisionShape& other) {
  if (triggered) return;
  // Only feet set it off: the player's body or an NPC's body parts.
  const int layer = other.object().layer();
  if (layer != kPlayerBodyLayer && layer != kZoneLayer) return;
  triggered = true;
  startRoutine("fuse", fuse(triggerDelay));
}

void MineExplosion::ApplyDamage(float) {
  if (exploded) return;
  triggered = true;
  stopRoutine("fuse");
  startRoutine("fuse", fuse(kHitDelay));
}

Routine MineExplosion::fuse(float wait) {
  if (wait > 0.f) co_await seconds(wait);
  Explode();
}

void MineExplosion::Explode() {
  if (exploded) return;
  exploded = triggered = true;
  SceneObject& self = object();
  Blast blast;
  blast.centre = self.placement().position();
  blast.radius = radius;
  blast.damage = damage;
  blast.force = blastForce;
  blast.attacker = self;
  blast.source = self;
  HitDelivery::explode(self, explosionEffect, blast);
}

}  // namespace sd
