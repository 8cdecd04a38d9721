/*
 * Sweeps a ray along the stretch a projectile has flown since the last check and sets off its
 * explosive at the first hit or when its time is up. The physics body does the moving; onFrame
 * only compares positions, starting from the one onStart records.
 */
#include "player/rocket.h"

#include <vector>

#include "engine/physics/ray_hit.h"
#include "engine/world.h"
#include "player/explosive_object.h"
#include "player/hit_delivery.h"

namespace sd {

SD_REGISTER_COMPONENT(Rocket);

void Rocket::describe(TypeInfo<Rocket>& t) {
  t.field("lifeTime", &Rocket::lifeTime);
}

void Rocket::onStart() {
  lastPosition_ = object().placement().position();
  born_ = static_cast<float>(time().time());
}

void Rocket::blowUp() {
  if (ExplosiveObject* charge = object().get<ExplosiveObject>())
    charge->Explode();
  else
    object().destroy();
}

void Rocket::onFrame() {
  ExplosiveObject* charge = object().get<ExplosiveObject>();
  if (charge && charge->exploded) return;
  if (static_cast<float>(time().time()) > born_ + lifeTime) {
    blowUp();
    return;
  }
  const glm::vec3 now = object().placement().position();
  const glm::vec3 flown = now - lastPosition_;
  const float length = glm::length(flown);
  // Guards the division by length below; lastPosition_ stays, so tiny moves add up until they are
  // checked.
  if (length < 1e-5f) return;
  const SceneObject* shooter = charge ? charge->instigator.get() : nullptr;
  const RayHit* hit =
      HitDelivery::firstHit(world(), lastPosition_, flown, length, HitDelivery::kShotMask, shooter, hits_);
  lastPosition_ = now;
  // The rocket's own shapes lie on its path too and must not set it off.
  if (!hit || hit->object == &object() || hit->object->isDescendantOf(object())) return;
  // Blows up just short of the surface, so the surface itself does not shield the blast.
  object().placement().setPosition(hit->point - flown / length * 0.1f);
  blowUp();
}

}  // namespace sd
