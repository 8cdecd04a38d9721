/*
 * Holds a prop still on its physics body until the first damage call, then hands the body to
 * gravity with a random spin; `fallen` makes this happen once.
 */
#include "player/apple_fall.h"

#include "engine/physics/physics_body.h"
#include "engine/random.h"
#include "engine/world.h"

namespace sd {

SD_REGISTER_COMPONENT(AppleFall);

void AppleFall::describe(TypeInfo<AppleFall>& t) {
  t.field("myRigidbody", &AppleFall::myRigidbody)
      .field("dropSpin", &AppleFall::dropSpin)
      .field("fallen", &AppleFall::fallen)
      .op("ApplyDamage", &AppleFall::ApplyDamage);
}

void AppleFall::onStart() {
  if (!myRigidbody) myRigidbody = object().get<PhysicsBody>();
  // It hangs until hit.
  if (PhysicsBody* body = myRigidbody.get(); body && !fallen) body->setKinematic(true);
}

void AppleFall::ApplyDamage(float) {
  if (fallen) return;
  fallen = true;
  PhysicsBody* body = myRigidbody.get();
  if (!body) return;
  body->useGravity = true;
  body->setKinematic(false);
  // Each axis draws its own spin: with dropSpin 2, from -2 to 2 radians per second.
  body->setAngularVelocity(glm::vec3(random().range(-dropSpin, dropSpin), random().range(-dropSpin, dropSpin),
                                     random().range(-dropSpin, dropSpin)));
}

}  // namespace sd
