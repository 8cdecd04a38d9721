/*
 * Flies an arrow, finds what it strikes and leaves it sticking there. Launch sets the body moving
 * and records where and when the flight began; physics steps then only turn the nose, while each
 * frame casts along the stretch covered since the last one. A hit is delivered as damage first and
 * stickInto freezes the arrow afterwards. The `launched_`, `stuck` and `falling` flags decide
 * which of these steps still run, and the lifetime runs on in all of them.
 */
#include "player/arrow_object.h"

#include <algorithm>
#include <vector>

#include "engine/physics/box_shape.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/ray_hit.h"
#include "engine/world.h"
#include "player/hit_delivery.h"
#include "player/weapon_behavior.h"

namespace sd {

namespace {
constexpr float kBuried = 0.12f;  // metres of the arrow that end up inside what it hits
// A pick-up at 999 leaves the count at 999, and the arrow is still used up.
constexpr int kMaxAmmo = 999;
}  // namespace

SD_REGISTER_COMPONENT(ArrowObject);

void ArrowObject::describe(TypeInfo<ArrowObject>& t) {
  t.field("myRigidbody", &ArrowObject::myRigidbody)
      .field("myBoxCol", &ArrowObject::myBoxCol)
      .field("falling", &ArrowObject::falling)
      .field("stuck", &ArrowObject::stuck)
      .field("damage", &ArrowObject::damage)
      .field("force", &ArrowObject::force)
      .field("lifeTime", &ArrowObject::lifeTime)
      .field("shooter", &ArrowObject::shooter)
      .field("bow", &ArrowObject::bow)
      .op("PickUpItem", &ArrowObject::PickUpItem);
}

void ArrowObject::onStart() {
  findParts();
  // Launch may have run already; its start time and position must stand, or the first stretch of
  // flight would go unchecked.
  if (!launched_) {
    born_ = static_cast<float>(time().time());
    lastPosition_ = object().placement().position();
  }
}

void ArrowObject::findParts() {
  if (!myRigidbody) myRigidbody = object().get<PhysicsBody>();
  if (!myBoxCol) myBoxCol = object().get<BoxShape>();
}

void ArrowObject::Launch(const glm::vec3& velocity) {
  findParts();  // a fresh copy is launched before its first frame
  launched_ = true;
  stuck = falling = false;
  born_ = static_cast<float>(time().time());
  // The first cast starts here; a stale position would sweep a line the arrow never flew.
  lastPosition_ = object().placement().position();
  object().placement().setRotation(lookRotation(velocity));
  // In flight the box only marks the arrow; what it hits is found by the casts below.
  if (BoxShape* box = myBoxCol.get()) box->isTrigger = true;
  if (PhysicsBody* body = myRigidbody.get()) {
    body->useGravity = true;
    body->setKinematic(false);
    body->setVelocity(velocity);
    body->setAngularVelocity(glm::vec3(0.f));
  }
}

void ArrowObject::onPhysicsStep() {
  if (!launched_ || stuck || falling) return;
  // Nose first along the curve of the flight.
  if (PhysicsBody* body = myRigidbody.get()) {
    const glm::vec3 v = body->velocity();
    // Near standstill the velocity gives no dependable heading, and at zero none at all, so the
    // last rotation stays.
    if (glm::length(v) > 0.5f) {
      object().placement().setRotation(lookRotation(v));
      body->setAngularVelocity(glm::vec3(0.f));
    }
  }
}

void ArrowObject::onFrame() {
  // Checked before the flight flags, so stuck, falling and never launched arrows expire too: born
  // at 12 with lifeTime 30, it goes once the clock passes 42.
  if (static_cast<float>(time().time()) > born_ + lifeTime) {
    object().destroy();
    return;
  }
  if (!launched_ || stuck || falling) return;
  // What lay on the stretch flown since the last frame; the arrow goes back to the first such hit.
  const glm::vec3 now = object().placement().position();
  const glm::vec3 flown = now - lastPosition_;
  const float length = glm::length(flown);
  // Avoids dividing by zero below. The old position is kept, so tiny moves add up until they are
  // long enough to cast.
  if (length < 1e-5f) return;
  // The cast reaches kBuried past the arrow's position: a stretch of 1 m is searched for 1.12 m.
  const RayHit* hit = HitDelivery::firstHit(world(), lastPosition_, flown, length + kBuried,
                                            HitDelivery::kShotMask, shooter.get(), hits_);
  lastPosition_ = now;
  if (!hit || hit->object == &object() || hit->object->isDescendantOf(object())) return;
  const glm::vec3 direction = flown / length;
  SceneObject& target = *hit->object;
  const glm::vec3 point = hit->point;
  HitRecord record;
  record.amount = damage;
  record.attacker = shooter;
  // `lastPosition_` already holds the current position here, so taking the stretch off gives back
  // where it began.
  record.origin = lastPosition_ - flown;
  record.point = point;
  record.direction = direction;
  record.normal = hit->normal;
  record.force = force;
  record.isPlayer = true;
  record.projectile = true;
  // Delivering the damage may destroy the target, so it is looked up again through this reference
  // before the arrow attaches to it.
  Ref<SceneObject> held(target);
  RayHit landed = *hit;
  HitDelivery::deliver(target, record);
  HitDelivery::impact(HitDelivery::playerEffects(world()), landed, false);
  if (SceneObject* still = held.get(); still && !still->markedForDestruction())
    stickInto(*still, point, direction);
  else
    stickInto(object(), point, direction);  // what it hit is gone: it stays where it struck
}

void ArrowObject::stickInto(SceneObject& target, const glm::vec3& point, const glm::vec3& direction) {
  stuck = true;
  if (PhysicsBody* body = myRigidbody.get()) {
    body->setVelocity(glm::vec3(0.f));
    body->setKinematic(true);
  }
  if (BoxShape* box = myBoxCol.get()) box->isTrigger = true;
  const float halfLength = myBoxCol ? myBoxCol->size.z * 0.5f : 0.35f;
  object().placement().setRotation(lookRotation(direction));
  // Sets the arrow's origin back from the struck point so the nose ends up inside. With a box 0.8
  // m long: 0.4 - 0.12 puts the origin 0.28 m short of the surface and the tip 0.12 m beyond it.
  // This takes the box as centred on the origin.
  object().placement().setPosition(point - direction * (halfLength - kBuried));
  // Passing the arrow itself as target means there is nothing to ride on, and an object cannot be
  // its own parent.
  if (&target != &object()) object().setParent(&target);
}

void ArrowObject::PickUpItem() {
  if (!falling && !stuck) return;  // one in flight cannot be caught
  if (SceneObject* weapon = bow.get())
    if (WeaponBehavior* w = weapon->get<WeaponBehavior>()) w->ammo = std::min(w->ammo + 1, kMaxAmmo);
  // The arrow goes even when the bow or its WeaponBehavior is missing; then no ammunition is
  // added.
  object().destroy();
}

}  // namespace sd
