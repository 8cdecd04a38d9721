/*
 * Turns hits on an NPC into lost health, retaliation and a single death. ApplyDamage() picks the
 * way to die by the number of bodies onEnable() gathered: up to one leads to Die(), which may swap
 * the NPC for a posed corpse, and two or more lead to RagDollDie(). The ragdoll death only sets
 * state; onFrame() does the physical switch later. The attacker's position and direction are
 * stored before the death runs, because pushCorpse() reads them. The brain in AIComponent is
 * shared by nearly all steps and must outlive the hand-over to physics.
 */
#include "damage/character_damage.h"

#include <cmath>

#include "damage/kill_panel.h"
#include "engine/anim/animation_player.h"
#include "engine/anim/state_animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/play_audio_at_pos.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collision_shape.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/ragdoll.h"
#include "engine/render/mesh_view.h"
#include "engine/text_format.h"
#include "engine/world.h"
#include "game_state/keys.h"
#include "game_state/store.h"
#include "npc/ai.h"
#include "npc/npc_attack.h"
#include "npc/npc_registry.h"
#include "npc/npc_spawner.h"
#include "player/camera_control.h"
#include "player/explosive_object.h"
#include "player/fps_player.h"
#include "player/fps_rigid_body_walker.h"
#include "player/player_weapons.h"
#include "player/remove_body.h"
#include "player/weapon_behavior.h"
#include "player/weapon_pickup.h"

namespace sd {

SD_REGISTER_COMPONENT(CharacterDamage);

// "CopyTransformsRecurse" is bound to copyTransformsOperation(), a member that takes Refs, because
// the real pose copy is static and takes plain references. The static bodyStayTime is not
// registered.
void CharacterDamage::describe(TypeInfo<CharacterDamage>& t) {
  t.field("AIComponent", &CharacterDamage::AIComponent)
      .field("RemoveBodyComponent", &CharacterDamage::RemoveBodyComponent)
      .field("hitPoints", &CharacterDamage::hitPoints)
      .field("initialHitPoints", &CharacterDamage::initialHitPoints)
      .field("gunItem", &CharacterDamage::gunItem)
      .field("gunObj", &CharacterDamage::gunObj)
      .field("gunInst", &CharacterDamage::gunInst)
      .field("jumping1", &CharacterDamage::jumping1)
      .field("sloMoKillChance", &CharacterDamage::sloMoKillChance)
      .field("bodies", &CharacterDamage::bodies)
      .field("ragdollActive", &CharacterDamage::ragdollActive)
      .field("ragdollState", &CharacterDamage::ragdollState)
      .field("down", &CharacterDamage::down)
      .field("fall", &CharacterDamage::fall)
      .field("crawling", &CharacterDamage::crawling)
      .field("die", &CharacterDamage::die)
      .field("deadReplacement", &CharacterDamage::deadReplacement)
      .field("dead", &CharacterDamage::dead)
      .field("dieSound", &CharacterDamage::dieSound)
      .field("notParent", &CharacterDamage::notParent)
      .field("removeBody", &CharacterDamage::removeBody)
      .field("gunStayTime", &CharacterDamage::gunStayTime)
      .field("robot", &CharacterDamage::robot)
      .field("attackerPos2", &CharacterDamage::attackerPos2)
      .field("attackDir2", &CharacterDamage::attackDir2)
      .field("myTransform", &CharacterDamage::myTransform)
      .field("explosionCheck", &CharacterDamage::explosionCheck)
      .field("raymask", &CharacterDamage::raymask)
      .field("exploder", &CharacterDamage::exploder)
      .field("attackForce", &CharacterDamage::attackForce)
      .field("Score", &CharacterDamage::Score)
      .field("Blood", &CharacterDamage::Blood)
      .field("Headshot", &CharacterDamage::Headshot)
      .field("Headshotcheck", &CharacterDamage::Headshotcheck)
      .field("sloMoDeathChance", &CharacterDamage::sloMoDeathChance)
      .field("sloMoBackstab", &CharacterDamage::sloMoBackstab)
      .field("sloMoDeathTime", &CharacterDamage::sloMoDeathTime)
      .field("sloMoBackstabTime", &CharacterDamage::sloMoBackstabTime)
      .op("ApplyDamage", &CharacterDamage::ApplyDamage)
      .op("Die", &CharacterDamage::Die)
      .op("RagDollDie", &CharacterDamage::RagDollDie)
      .op("CopyTransformsRecurse", &CharacterDamage::copyTransformsOperation)
      .op("delaysound", &CharacterDamage::delaysound)
      .op("delayrobotdead", &CharacterDamage::delayrobotdead);
}

namespace {

// The solid shape the player walks in: the one other objects' contacts are kept off.
CollisionShape* playerBodyShape(const AI& brain) {
  // Null when the brain knows no walker or the walker's object has no shape, so callers test the
  // result before using it.
  const FPSRigidBodyWalker* walker = brain.FPSWalker.get();
  return walker ? walker->object().get<CollisionShape>() : nullptr;
}

}  // namespace

// --- enable ------------------------------------------------------------------------------------------------

void CharacterDamage::onEnable() {
  // Only these three flags are cleared on enable. ragdollActive and ragdollState keep their
  // values, so enabling an NPC that has died as a ragdoll does not bring its animated pose back.
  down = false;
  fall = false;
  die = false;
  myTransform = &object();
  RemoveBodyComponent = object().get<RemoveBody>();
  // Body removal stays off during life; Die() or RagDollDie() switches it on when removeBody is
  // set.
  if (removeBody && RemoveBodyComponent) RemoveBodyComponent->setEnabled(false);
  if (!AIComponent) AIComponent = object().get<AI>();
  // Children are switched on after this object's own components, so "active" here means switched on
  // themselves, all the way up to this object.
  bodies.clear();
  std::vector<PhysicsBody*> found;
  // The search includes inactive objects, and the loop below sorts them out itself. A body that is
  // switched on but sits under a switched-off child is left out. The count matters beyond this
  // list: it decides between the two kinds of death.
  object().getAllInChildren<PhysicsBody>(found, true);
  for (PhysicsBody* b : found) {
    bool on = true;
    for (const SceneObject* o = &b->object(); o && o != &object(); o = o->parent())
      on = on && o->activeSelf();
    if (on) bodies.emplace_back(b);
  }
  // Must run before the next line, which copies initialHitPoints into the current health.
  applyDifficultyHealth();
  hitPoints = initialHitPoints;
}

// Replaces the health set on the NPC only for factions above 1, and only when a difficulty flag is
// 1. A faction 2 NPC set to 80 gets 100 in hard mode; a faction 1 NPC set to 80 keeps it. With
// both the easy and hard flags on, the result is 100.
void CharacterDamage::applyDifficultyHealth() {
  const AI* brain = AIComponent.get();
  if (!brain || brain->factionNum <= 1) return;
  // A later difficulty overrides an earlier one.
  if (game_state::isExactlyOne(prefs(), keys::EasyMODE)) initialHitPoints = 50.f;
  if (game_state::isExactlyOne(prefs(), keys::HardMODE)) initialHitPoints = 100.f;
  if (game_state::isExactlyOne(prefs(), keys::ExtremeMODE)) initialHitPoints = 150.f;
}

// --- one hit -----------------------------------------------------------------------------------------------

void CharacterDamage::ApplyDamage(float damage, const glm::vec3& attackDir, const glm::vec3& attackerPos,
                                  Ref<SceneObject> attacker, bool isPlayer, bool isExplosion,
                                  Ref<PhysicsBody> hitBody, float bodyForce) {
  AI* brain = AIComponent.get();
  if (!brain) return;  // an NPC without its brain cannot be hit into any state
  const AI* attackerBrain = attacker ? attacker->get<AI>() : nullptr;

  // Dead already, falling, or a hostile NPC's shot at anyone but a granny or swat: nothing happens.
  if (hitPoints <= 0.f || fall) return;
  if (attackerBrain && attackerBrain->factionNum == 2 && !brain->granny && !brain->swat) return;

  // Badly hurt and not busy with someone else yet: turn on the attacker.
  if (!brain->damaged && !brain->huntPlayer && hitPoints / initialHitPoints < 0.65f && attacker &&
      !isExplosion) {
    // The 0.65 test sees the health from before this hit. At 100 of 100 the ratio is 1 and the NPC
    // does not turn; at 64 of 100 it is 0.64 and it does. `damaged` then keeps later hits from
    // changing the target here again.
    if (isPlayer) {
      if (!brain->ignoreFriendlyFire) {
        brain->target = brain->playerObj;
        if (const FPSRigidBodyWalker* walker = brain->FPSWalker.get())
          brain->targetEyeHeight = 0.25f * walker->capsuleHeight;
        brain->playerAttacked = true;
        // The player is targeted through playerObj, so the brain of an earlier NPC target must be
        // dropped or the two would name different targets.
        brain->TargetAIComponent.reset();
        brain->damaged = true;
      }
    } else if (attackerBrain && attackerBrain->factionNum != brain->factionNum) {
      // Target, its brain and its eye height change together so that they describe the same NPC.
      // Attackers of the NPC's own faction never get this far.
      brain->target = attacker;
      brain->TargetAIComponent = const_cast<AI*>(attackerBrain);
      brain->targetEyeHeight = attackerBrain->eyeHeight;
      brain->damaged = true;
    }
  }

  // Health loss. The factor 1000 makes nearly every hit on an ordinary NPC lethal, as intended.
  if (!brain->granny && !brain->swat) {
    // Lethal by the plain damage: health stops at exactly 0. Otherwise the factor below applies
    // and health may go far below 0: 100 health and a damage of 1 give 100 - 1000 = -900. A robot
    // takes the plain value, so 100 health and a damage of 30 leave 70.
    if (hitPoints - damage <= 0.f) {
      hitPoints = 0.f;
    } else {
      bool backstab = false;
      if (brain->playerIsBehind) {
        const PlayerWeapons* weapons = brain->PlayerWeaponsComponent.get();
        const WeaponBehavior* weapon = weapons ? weapons->CurrentWeaponBehaviorComponent.get() : nullptr;
        backstab = weapon && (weapon->meleeSwingDelay > 0.f || weapon->meleeActive);
      }
      if (!backstab) {
        hitPoints -= robot ? damage : damage * 1000.f;
        if (AnimationPlayer* animation = brain->AnimationComponent.get()) {
          animation->setWrapMode("gshot", WrapMode::Once);
          animation->play("gshot");
        }
      }
    }
  }
  // Grannies and swats count hits, not damage: a swat with 50 health dies on the 50th hit,
  // whatever the weapon. Outside survival mode a granny that is not also a swat loses nothing and
  // leaves at the health test below.
  if (brain->granny && game_state::isExactlyOne(prefs(), keys::SurvivalMode)) hitPoints -= 1.f;
  if (brain->swat) hitPoints -= 1.f;

  attackerPos2 = attackerPos;
  attackDir2 = attackDir;
  explosionCheck = isExplosion;
  brain->attackedTime = static_cast<float>(time().time());

  if (hitPoints > 0.f) return;

  // --- death: runs once per life, later hits stop at the first test ---
  const bool byPlayer = isPlayer || isExplosion;
  if (AudioSource* voice = brain->vocalFx.get()) voice->stop();

  // Once the level has ended, neither the granny count nor the reward changes any more.
  const bool levelRunning = prefs().get(keys::EndLevel) == 0;
  if (brain->granny && levelRunning) {
    // The stored count goes down before the label is written, so the label shows those left: with
    // 3 stored, this death shows "x2".
    game_state::add(prefs(), keys::Grannynumber, -1);
    if (FPSPlayer* player = CameraControl::mainPlayer(world()); player && player->grannys)
      KillPanel::setText(player->grannys->child(0), formatText("x{}", prefs().get(keys::Grannynumber)));
  }
  // byPlayer is also true for every explosion, so a blast set off by anyone reports on the
  // player's panel.
  payKillReward(byPlayer);

  if (NavAgent* agent = brain->agent.get()) agent->stop();
  brain->stopAllRoutines();
  // Runs on this component, not on the brain, so the brain's stopAllRoutines() calls here and in
  // both deaths do not cancel it.
  startRoutine("delaysound", delaysound());

  if (bodies.size() <= 1) {
    Die();
  } else if (!ragdollActive) {
    // Only the ragdoll path sets this flag here; a death through Die() leaves it as it was.
    if (brain->factionNum > 1) die = true;
    RagDollDie(hitBody, bodyForce);
    // A chance of 0.2 gives slow motion on about one kill in five. The routine belongs to the
    // player, so it does not depend on the dying NPC.
    if (byPlayer && random().value() <= sloMoKillChance) {
      if (FPSPlayer* player = CameraControl::mainPlayer(world()))
        player->startRoutine("ActivateBulletTime", player->ActivateBulletTime(1.f));
    }
  }
}

// Relies on the caller having checked the brain, which is dereferenced without a test. The two
// mode checks are independent: with both flags at 1, a robot of faction 2 that is no granny pays 1
// and then 75, 76 in all.
void CharacterDamage::payKillReward(bool byPlayer) {
  const AI& brain = *AIComponent;
  if (prefs().get(keys::EndLevel) != 0) return;
  FPSPlayer* player = CameraControl::mainPlayer(world());
  // An empty reference that lives as long as `panel`, for a world without a player. The gold is
  // still added in that case.
  const Ref<SceneObject> none;
  const Ref<SceneObject>& panel = player ? (byPlayer ? player->Score : player->ScoreGranny) : none;
  if (game_state::isExactlyOne(prefs(), keys::Assault) && brain.factionNum != 1) {
    KillPanel::show(panel, "+1 KILL");
    game_state::add(prefs(), keys::GoldLevel, 1);
  }
  if (game_state::isExactlyOne(prefs(), keys::SurvivalMode) && !brain.granny) {
    const bool bigKill = brain.robot || brain.alien;
    KillPanel::show(panel, bigKill ? "+75" : "+25");
    game_state::add(prefs(), keys::GoldLevel, bigKill ? 75 : 25);
  }
}

// Needs a valid brain, which both deaths check first. The spawner is told only about NPCs that
// came from one.
void CharacterDamage::unregisterFromManagers() {
  AI& brain = *AIComponent;
  if (NPCRegistry* registry = brain.NPCRegistryComponent.get()) registry->UnregisterNPC(brain);
  if (brain.spawned) {
    if (NPCSpawner* spawner = brain.NPCSpawnerComponent.get()) spawner->UnregisterSpawnedNPC(brain);
  }
}

// --- death by replacement
// ------------------------------------------------------------------------------------

void CharacterDamage::Die() {
  AI* brain = AIComponent.get();
  if (!brain) return;
  // A robot with a death sound first goes still: clips and state animator stop now, and
  // delayrobotdead() plays its "die" clip a second later.
  if (!dieSound.empty() && robot) {
    if (AnimationPlayer* animation = brain->AnimationComponent.get()) animation->stop();
    if (StateAnimator* animator = object().get<StateAnimator>()) animator->setEnabled(false);
    startRoutine("delayrobotdead", delayrobotdead());
    if (ExplosiveObject* charge = exploder ? exploder->get<ExplosiveObject>() : nullptr) {
      // The charge goes off on this component's clock, as the robot's last act.
      charge->setEnabled(true);
      startRoutine("Detonate", charge->Detonate());
    }
    if (NPCAttack* weapon = brain->NPCAttackComponent.get()) weapon->setEnabled(false);
    if (removeBody && RemoveBodyComponent) RemoveBodyComponent->setEnabled(true);
  }
  unregisterFromManagers();
  if (NavAgent* agent = brain->agent.get()) agent->stop();
  brain->stopAllRoutines();
  // Without a template the death ends here: the NPC's own object stays in the level as the body.
  if (!deadReplacement) return;

  RemoveBody::releaseStuckArrows(object());
  const Placement& here = object().placement();
  SceneObject& corpse = world().instantiate(*deadReplacement, here.position(), here.rotation());
  dead = &corpse;
  // From here on the member means the corpse's component, or null if the corpse has none; the
  // NPC's own goes with the NPC.
  RemoveBodyComponent = corpse.get<RemoveBody>();
  // The pose has to be copied before pushCorpse(), whose cast must meet the corpse's parts where
  // the NPC's parts were.
  CopyTransformsRecurse(object(), corpse);
  // Keeps the corpse from blocking or shoving the player who walks over it.
  if (CollisionShape* playerShape = playerBodyShape(*brain)) {
    if (PhysicsWorld* physics = world().service<PhysicsWorld>()) {
      std::vector<CollisionShape*> shapes;
      corpse.getAllInChildren<CollisionShape>(shapes, false);
      for (CollisionShape* s : shapes) physics->ignoreContacts(*s, *playerShape);
    }
  }
  pushCorpse();
  if (RemoveBodyComponent) RemoveBodyComponent->setEnabled(removeBody);

  SceneObject* parent = object().parent();
  // Without a parent there is nothing else to destroy but the NPC itself.
  world().destroy(notParent && parent ? *parent : object());
}

void CharacterDamage::pushCorpse() {
  SceneObject* corpse = dead.get();
  if (!corpse) return;
  const glm::vec3 npcPosition = object().placement().position();
  if (PhysicsWorld* physics = world().service<PhysicsWorld>()) {
    physics->syncTransforms();  // the corpse has just taken the NPC's pose
    std::vector<RayHit> hits;
    // Repeats the line of the last hit as a sphere 0.2 m in radius, to find the part of the corpse
    // that the shot would have struck.
    physics->sphereCastAll(attackerPos2, 0.2f, attackDir2, 750.f, raymask, hits);
    // The dying NPC's own zones are still in place until the end of the frame and lie on the same line;
    // the push is meant for the corpse.
    const RayHit* first = nullptr;
    for (const RayHit& h : hits) {
      if (h.object && (h.object == &object() || h.object->isDescendantOf(object()))) continue;
      first = &h;
      break;
    }
    if (first && first->body && attackDir2.x != 0.f) {
      first->body->addImpulse(attackDir2 * 10.f);
      // One struck part takes the whole push, so the general push below is only for casts that
      // found nothing to push.
      return;
    }
  }
  std::vector<PhysicsBody*> corpseBodies;
  corpse->getAllInChildren<PhysicsBody>(corpseBodies, false);
  for (PhysicsBody* body : corpseBodies) {
    if (explosionCheck) {
      // Thrown up and away from a point below the blast.
      const glm::vec3 away = npcPosition - (attackerPos2 - 2.5f * glm::vec3(0.f, 1.f, 0.f));
      // Strength is drawn anew for each body while the direction is the same for all. With the NPC
      // level with the blast and 2.5 m away, `away` is 2.5 across and 2.5 up, so the parts fly off
      // at 45 degrees.
      const float strength = random().range(4.5f, 7.5f);
      // Normalizing a zero vector would give NaN and spoil the body's motion.
      if (glm::dot(away, away) > 0.f) body->addImpulse(glm::normalize(away) * strength);
    } else if (body->object().name() == "Chest") {
      const glm::vec3 away = npcPosition - attackerPos2;
      // An attacker standing exactly on the NPC gives no direction to push in.
      if (glm::dot(away, away) > 0.f) body->addImpulse(glm::normalize(away) * 10.f);
    }
  }
}

// Works from the top down, so each parent is in place before its children are set. Names are
// matched level by level and the first namesake wins: with two source children called "Arm", both
// target arms take the first one's pose. A target child without a namesake is left alone with
// everything below it.
void CharacterDamage::CopyTransformsRecurse(SceneObject& src, SceneObject& dst) {
  dst.placement().setPosition(src.placement().position());
  dst.placement().setRotation(src.placement().rotation());
  for (const auto& child : dst.children()) {
    for (const auto& candidate : src.children()) {
      if (candidate->name() == child->name()) {
        CopyTransformsRecurse(*candidate, *child);
        break;
      }
    }
  }
}

void CharacterDamage::copyTransformsOperation(Ref<SceneObject> src, Ref<SceneObject> dst) {
  if (src && dst) CopyTransformsRecurse(*src, *dst);
}

// --- death as a ragdoll
// ----------------------------------------------------------------------------------------

void CharacterDamage::RagDollDie(Ref<PhysicsBody>, float) {
  AI* brain = AIComponent.get();
  if (!brain) return;
  if (!dieSound.empty()) {
    if (AnimationPlayer* animation = brain->AnimationComponent.get()) animation->stop();
    if (StateAnimator* animator = object().get<StateAnimator>()) animator->setEnabled(false);
  }
  unregisterFromManagers();
  if (brain->useStateAnimator) {
    if (StateAnimator* animator = brain->AnimatorComponent.get()) animator->setEnabled(false);
  }
  // ragdollState is still true from poseAnimated(), and this pair of values is what makes
  // onFrame() hand over.
  ragdollActive = true;
  if (NPCAttack* weapon = brain->NPCAttackComponent.get()) {
    // Switched off separately so that a shot cut short by the death does not leave its flash
    // showing.
    if (MeshView* flash = weapon->muzzleFlash.get()) flash->setEnabled(false);
    weapon->setEnabled(false);
  }
  brain->stopAllRoutines();
  // Disabled rather than just stopped, so that navigation no longer has a hold on an object whose
  // parts belong to the physics.
  if (NavAgent* agent = brain->agent.get()) agent->setEnabled(false);
  // The disabled brain must still exist on the next frame: handOverToPhysics() reads its
  // animators, walker and colliders.
  brain->setEnabled(false);
  if (RemoveBodyComponent) RemoveBodyComponent->setEnabled(removeBody);
}

// --- the per-frame switch between animated pose and ragdoll
// ----------------------------------------------------

void CharacterDamage::onFrame() {
  // The two flags form four states. Neither set: pose as animated, once. Only ragdollState: alive,
  // nothing to do. Both: hand over, once. Only ragdollActive: already a ragdoll. Each handler
  // flips ragdollState at its end, which keeps it from running every frame.
  if (robot || bodies.size() < 2) return;
  if (!ragdollActive && !ragdollState) {
    poseAnimated();
  } else if (ragdollActive && ragdollState) {
    handOverToPhysics();
  }
}

void CharacterDamage::poseAnimated() {
  // Kinematic bodies follow the animated pose instead of gravity and impulses.
  for (const auto& body : bodies)
    if (body) body->setKinematic(true);
  if (AI* brain = AIComponent.get()) {
    if (brain->useStateAnimator) {
      if (StateAnimator* animator = brain->AnimatorComponent.get()) animator->setEnabled(true);
    } else if (AnimationPlayer* animation = brain->AnimationComponent.get()) {
      animation->setEnabled(true);
      animation->play("idle");
    }
  }
  if (gunObj) {
    gunObj->setActive(true);
    // A copy dropped earlier goes away when the NPC holds its gun again, so there are never both.
    if (gunInst) world().destroy(*gunInst);
  }
  ragdollState = true;
}

void CharacterDamage::handOverToPhysics() {
  AI* brain = AIComponent.get();
  if (brain) {
    if (brain->useStateAnimator) {
      if (StateAnimator* animator = brain->AnimatorComponent.get()) animator->setEnabled(false);
    }
    // The physics poses the body parts from now on; a clip still posing them would teleport them.
    if (AnimationPlayer* animation = brain->AnimationComponent.get()) {
      animation->stop();
      animation->setEnabled(false);
    }
    if (PhysicsWorld* physics = world().service<PhysicsWorld>()) {
      CollisionShape* playerShape = playerBodyShape(*brain);
      const bool playerActive = brain->FPSWalker && brain->FPSWalker->object().activeInHierarchy();
      // Passing false turns contacts between the NPC's own shapes back on, so that limbs can rest
      // on each other instead of sinking in. Contacts with the player's shape are turned off in
      // the same pass.
      for (const auto& shape : brain->colliders) {
        if (!shape) continue;
        for (const auto& other : brain->colliders)
          if (other) physics->ignoreContacts(*shape, *other, false);
        if (playerActive && playerShape) physics->ignoreContacts(*shape, *playerShape);
      }
    }
  }
  for (const auto& body : bodies)
    if (body) body->setKinematic(false);
  // One jointed figure: every body hangs on the nearest body above it.
  Ragdoll::link(object(), bodies);

  if (gunObj) {
    gunObj->setActive(false);
    // Without a pickup template the held gun is just hidden and nothing is dropped.
    if (gunItem) {
      const Placement& grip = gunObj->placement();
      SceneObject& gun = world().instantiate(*gunItem, grip.position(), grip.rotation());
      gunInst = &gun;
      // Multiplied on the right, the turn is about the gun's own axes. Half turns about y and z
      // together equal one half turn about x, so the gun keeps its x axis and its y and z axes are
      // reversed.
      gun.placement().setRotation(gun.placement().rotation() *
                                  glm::quat(glm::radians(glm::vec3(0.f, 180.f, 180.f))));
      // Moves the gun along the NPC's forward direction, not its own, which the turn above has
      // changed.
      gun.placement().translate(object().placement().forward() * 0.35f);
      // The countdown runs on the pickup itself, so it goes on even if the body is removed first.
      if (gunStayTime > 0.f) {
        if (WeaponPickup* pickup = gun.get<WeaponPickup>())
          pickup->startRoutine("DestroyWeapon", pickup->DestroyWeapon(gunStayTime));
      }
    }
  }
  ragdollState = false;
}

// --- timed routines
// ----------------------------------------------------------------------------------------------

Routine CharacterDamage::delaysound() {
  // The time scale is read after the wait, so slow motion that has begun by then already lowers
  // the pitch: at a scale of 0.5 the sound is an octave deeper.
  co_await seconds(0.1f);
  if (!dieSound.empty())
    PlayAudioAtPos::PlayClipAt(world(), dieSound, object().placement().position(), 1.f, 0.f,
                               time().timeScale(), 1.f, 500.f);
}

// The clip is seen only on a robot without a corpse template, since Die() otherwise destroys the
// NPC long before the second is over.
Routine CharacterDamage::delayrobotdead() {
  co_await seconds(1.f);
  if (AI* brain = AIComponent.get()) {
    if (AnimationPlayer* animation = brain->AnimationComponent.get()) {
      animation->setWrapMode("die", WrapMode::Once);
      animation->play("die");
    }
  }
}

}  // namespace sd
