/*
 * Connects the body parts of an NPC to its one shared health. ApplyDamage follows AIComponent to
 * the CharacterDamage and passes the hit on, together with the physics body cached by onEnable.
 * hitbrian is a separate entry that deals no damage and only plays reactions, while
 * onCollisionEnter sorts out contacts between the zones of different NPCs.
 */
#include "damage/location_damage.h"

#include "damage/character_damage.h"
#include "engine/anim/animation_player.h"
#include "engine/log.h"
#include "engine/physics/collision_shape.h"
#include "engine/physics/contact.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/world.h"
#include "npc/ai.h"
#include "player/fps_player.h"
#include "player/player_weapons.h"

namespace sd {

SD_REGISTER_COMPONENT(LocationDamage);

void LocationDamage::describe(TypeInfo<LocationDamage>& t) {
  t.field("AIComponent", &LocationDamage::AIComponent)
      .field("damageMultiplier", &LocationDamage::damageMultiplier)
      .field("damageForce", &LocationDamage::damageForce)
      .field("scream", &LocationDamage::scream)
      .field("screamState", &LocationDamage::screamState)
      .field("sloMoKillChance", &LocationDamage::sloMoKillChance)
      .field("sloMoTime", &LocationDamage::sloMoTime)
      .field("brian", &LocationDamage::brian)
      .field("granny", &LocationDamage::granny)
      .field("myTransform", &LocationDamage::myTransform)
      .field("thisRigidBody", &LocationDamage::thisRigidBody)
      .op("ApplyDamage", &LocationDamage::ApplyDamage)
      .op("hitbrian", &LocationDamage::hitbrian)
      .op("enablecollider", &LocationDamage::enablecollider);
}

void LocationDamage::onEnable() {
  myTransform = &object();
  // Only the flag is reset; a scream object that is already showing stays on.
  screamState = false;
  thisRigidBody = object().get<PhysicsBody>();
}

void LocationDamage::ApplyDamage(float damage, const glm::vec3& attackDir, const glm::vec3& attackerPos,
                                 Ref<SceneObject> attacker, bool isPlayer, bool isExplosion) {
  // A missing brain and a brain without CharacterDamage end the same way: a warning is logged and
  // the hit is dropped.
  AI* brain = AIComponent.get();
  CharacterDamage* health = brain ? brain->CharacterDamageComponent.get() : nullptr;
  if (!health) {
    log().warning(
        "<color=red>LocationDamage:</color> NPC body part hit without reference to its main AI script "
        "component, "
        "please set reference in inspector.");
    return;
  }
  // Body-part factors apply to the player's weapons and arrows only, not to blasts or NPC strikes.
  if (isPlayer) damage = damageMultiplier * damage;
  // With a multiplier of 2, damage of 10 arrives as 20 when isPlayer is set and as 10 otherwise;
  // damageForce is not scaled.
  health->ApplyDamage(damage, attackDir, attackerPos, attacker, isPlayer, isExplosion, thisRigidBody,
                      damageForce);
}

void LocationDamage::hitbrian() {
  if (brian) {
    AI* brain = AIComponent.get();
    // Bullet time needs a roll of 1 and a complete chain from brain through weapons to player. If
    // a link is missing, the rest of the reaction still runs.
    if (random().range(0, 2) == 1 && brain) {
      const PlayerWeapons* weapons = brain->PlayerWeaponsComponent.get();
      if (FPSPlayer* player = weapons ? weapons->FPSPlayerComponent.get() : nullptr)
        player->startRoutine("ActivateBulletTime", player->ActivateBulletTime(1.f));
    }
    startRoutine("enablecollider", enablecollider());
    if (AnimationPlayer* animation = brain ? brain->AnimationComponent.get() : nullptr) {
      // Once replaces the clip's own wrap mode, so it ends and rewinds by itself. A hit while
      // "gshot" is still playing does not restart it, because play only starts an idle clip.
      animation->setWrapMode("gshot", WrapMode::Once);
      animation->play("gshot");
    }
  }
  // Outside the brian branch, so a zone without that flag shows its scream too.
  if (scream && !screamState) {
    scream->setActive(true);
    screamState = true;
  }
}

Routine LocationDamage::enablecollider() {
  if (CollisionShape* shape = object().get<CollisionShape>()) shape->setEnabled(false);
  co_await seconds(3.f);
  // Looked up again rather than held across the wait, as the shape may be gone by then.
  if (CollisionShape* shape = object().get<CollisionShape>()) shape->setEnabled(true);
}

void LocationDamage::onCollisionEnter(Contact& contact) {
  const AI* brain = AIComponent.get();
  if (!brain || !brain->enabled() || !contact.otherObject || !contact.shape) return;
  const LocationDamage* other = contact.otherObject->get<LocationDamage>();
  if (!other) return;
  // Another zone with no AIComponent set is not taken for a dead one, so its contacts stay.
  const AI* otherBrain = other->AIComponent.get();
  // A dead NPC (or one not awake yet) is no longer something a living one bumps into.
  if (otherBrain && !otherBrain->enabled()) {
    if (PhysicsWorld* physics = world().service<PhysicsWorld>())
      physics->ignoreContacts(*contact.otherShape, *contact.shape);
  }
}

}  // namespace sd
