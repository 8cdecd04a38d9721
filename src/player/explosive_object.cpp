/*
 * Turns damage, a burning fuse or a direct call into one blast. Damage leads through Detonate and
 * its chain delay, Arm through burnFuse, and both end in Explode. Whichever gets there first sets
 * `exploded`, and later arrivals do nothing.
 */
#include "player/explosive_object.h"

#include "engine/world.h"
#include "player/hit_delivery.h"

namespace sd {

SD_REGISTER_COMPONENT(ExplosiveObject);

void ExplosiveObject::describe(TypeInfo<ExplosiveObject>& t) {
  t.field("hitPoints", &ExplosiveObject::hitPoints)
      .field("explosionDamage", &ExplosiveObject::explosionDamage)
      .field("radius", &ExplosiveObject::radius)
      .field("blastForce", &ExplosiveObject::blastForce)
      .field("chainDelay", &ExplosiveObject::chainDelay)
      .field("fuseTime", &ExplosiveObject::fuseTime)
      .field("explosionEffect", &ExplosiveObject::explosionEffect)
      .field("instigator", &ExplosiveObject::instigator)
      .field("armed", &ExplosiveObject::armed)
      .field("detonated", &ExplosiveObject::detonated)
      .field("exploded", &ExplosiveObject::exploded)
      .op("ApplyDamage", &ExplosiveObject::ApplyDamage)
      .op("Detonate", &ExplosiveObject::Detonate)
      .op("Arm", &ExplosiveObject::Arm)
      .op("Explode", &ExplosiveObject::Explode);
}

void ExplosiveObject::ApplyDamage(float damage) {
  // Hits during the chain delay are ignored, as are zero, negative and NaN amounts.
  if (detonated || exploded || !(damage > 0.f)) return;
  hitPoints -= damage;
  // With 50 hit points, a first hit of 30 leaves 20 and a second brings it to -10, which sets it
  // off.
  if (hitPoints <= 0.f) startRoutine("Detonate", Detonate());
}

Routine ExplosiveObject::Detonate() {
  // This routine may belong to another component; the explosive can be gone when it wakes.
  Ref<ExplosiveObject> self(this);
  if (exploded) co_return;
  // Set before the wait, so more damage cannot start the countdown over.
  detonated = true;
  if (chainDelay > 0.f) co_await seconds(chainDelay);
  if (ExplosiveObject* charge = self.get()) charge->Explode();
}

void ExplosiveObject::Arm(float secondsLeft) {
  if (exploded) return;
  armed = true;
  startRoutine("fuse", burnFuse(secondsLeft));
}

Routine ExplosiveObject::burnFuse(float secondsLeft) {
  // Zero or negative time skips the wait and explodes straight away.
  if (secondsLeft > 0.f) co_await seconds(secondsLeft);
  Explode();
}

void ExplosiveObject::Explode() {
  if (exploded) return;
  // Must come before the blast goes out: if that damages this object too, ApplyDamage already
  // turns it away.
  exploded = detonated = true;
  SceneObject& self = object();
  Blast blast;
  blast.centre = self.placement().position();
  blast.radius = radius;
  blast.damage = explosionDamage;
  blast.force = blastForce;
  // With no instigator known, the explosive itself is named as the attacker.
  blast.attacker = instigator ? instigator : Ref<SceneObject>(self);
  blast.source = self;
  HitDelivery::explode(self, explosionEffect, blast);
}

}  // namespace sd
