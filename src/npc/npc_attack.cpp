/*
 * Turns an NPC's strike into timed shots, bursts, damage, sound and muzzle flash. Fire() lets a
 * shot through and marks a burst as running; onFrame() then keeps calling it until the burst is
 * long enough or the target no longer counts. FireOneShot() takes its aim point, eye height and
 * mask from the AI brain, casts one ray and passes the first foreign hit to damageHit(). It also
 * raises mFlashState, which onLateFrame() uses up when it shows the flash. onEnable() looks up the
 * references the others read, and without a brain no shot is made.
 */
#include "npc/npc_attack.h"

#include "damage/breakable_object.h"
#include "damage/character_damage.h"
#include "damage/location_damage.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/render/mesh_view.h"
#include "engine/world.h"
#include "npc/ai.h"
#include "player/apple_fall.h"
#include "player/camera_control.h"
#include "player/explosive_object.h"
#include "player/fps_player.h"
#include "player/fps_rigid_body_walker.h"
#include "player/lean_collider_damage.h"
#include "player/mine_explosion.h"
#include "scenario/progress_bar_script.h"

namespace sd {

SD_REGISTER_COMPONENT(NPCAttack);

// The hits list is left out of the description; its entries hold only for the frame of the shot.
void NPCAttack::describe(TypeInfo<NPCAttack>& t) {
  t.field("damage", &NPCAttack::damage)
      .field("inaccuracy", &NPCAttack::inaccuracy)
      .field("force", &NPCAttack::force)
      .field("fireRate", &NPCAttack::fireRate)
      .field("burstShots", &NPCAttack::burstShots)
      .field("randomShots", &NPCAttack::randomShots)
      .field("isMeleeAttack", &NPCAttack::isMeleeAttack)
      .field("muzzleFlash", &NPCAttack::muzzleFlash)
      .field("firesnd", &NPCAttack::firesnd)
      .field("fireFxRandPitch", &NPCAttack::fireFxRandPitch)
      .field("AIComponent", &NPCAttack::AIComponent)
      .field("FPSWalker", &NPCAttack::FPSWalker)
      .field("playerObj", &NPCAttack::playerObj)
      .field("myTransform", &NPCAttack::myTransform)
      .field("aSource", &NPCAttack::aSource)
      .field("muzzleFlashTransform", &NPCAttack::muzzleFlashTransform)
      .field("shootStartTime", &NPCAttack::shootStartTime)
      .field("shooting", &NPCAttack::shooting)
      .field("doneShooting", &NPCAttack::doneShooting)
      .field("shotsFired", &NPCAttack::shotsFired)
      .field("randShotsAmt", &NPCAttack::randShotsAmt)
      .field("randBurstState", &NPCAttack::randBurstState)
      .field("mFlashState", &NPCAttack::mFlashState)
      .field("targetPos", &NPCAttack::targetPos)
      .field("rayOrigin", &NPCAttack::rayOrigin)
      .field("targetDir", &NPCAttack::targetDir)
      .field("hitObject", &NPCAttack::hitObject)
      .field("damageAmt", &NPCAttack::damageAmt)
      .op("Fire", &NPCAttack::Fire)
      .op("FireOneShot", &NPCAttack::FireOneShot);
}

double NPCAttack::now() const {
  return time().time();
}

void NPCAttack::onEnable() {
  myTransform = &object();
  if (muzzleFlash) muzzleFlashTransform = &muzzleFlash->object();
  AIComponent = object().get<AI>();
  if (CameraControl* view = CameraControl::ofMainCamera(world())) {
    playerObj = view->playerObj;
    FPSWalker = playerObj ? playerObj->get<FPSRigidBodyWalker>() : nullptr;
  }
  aSource = object().get<AudioSource>();
  // Puts the last shot far enough back that the weapon is ready even at game time 0: with fireRate
  // 0.097 this is -0.194, and -0.194 + 0.097 is already past. It also lies outside the flash
  // window.
  shootStartTime = -2.f * fireRate;
  // Room for every hit of a long ray through a crowd, so shots allocate nothing.
  hits.reserve(PhysicsWorld::kCastHitRoom);
}

// --- firing and bursts
// -----------------------------------------------------------------------------------------

void NPCAttack::Fire() {
  const AI* brain = AIComponent.get();
  const CharacterDamage* health =
      brain ? brain->CharacterDamageComponent.get() : object().get<CharacterDamage>();
  // An NPC without a CharacterDamage component can still fire; only one that is marked down is
  // stopped.
  if (health && health->down) return;
  // A call that finds the interval over only clears the flag and fires nothing. Bursts lose no
  // time by this, because onFrame() clears the flag before it calls Fire().
  if (shooting) {
    if (shootStartTime + fireRate < now()) shooting = false;
    return;
  }
  FireOneShot();
  shootStartTime = static_cast<float>(now());
  shooting = true;
  // Hands the burst to onFrame(), which ends it at once while this flag is true.
  doneShooting = false;
}

// The lean object stands for the player here, so a burst goes on when CanSeeTarget() switches
// between the two. Any other target needs an enabled AI.
bool NPCAttack::targetKeepsBurst() const {
  const AI* brain = AIComponent.get();
  if (!brain || !brain->target) return false;
  const SceneObject* target = brain->target.get();
  if (playerObj && target == playerObj.get()) return true;
  if (FPSWalker && FPSWalker->leanObj && target == FPSWalker->leanObj.get()) return true;
  const AI* targetBrain = target->get<AI>();
  return targetBrain && targetBrain->enabled();
}

void NPCAttack::onFrame() {
  if (shootStartTime + fireRate < now()) shooting = false;
  const auto endBurst = [this] {
    shotsFired = 0;
    doneShooting = true;
    randBurstState = false;
  };
  // shotsFired already includes the shot of the strike itself. With burstShots 3 and 2 extra shots
  // drawn, the burst ends on the frame that finds shotsFired at 5.
  if (doneShooting || shotsFired >= burstShots + randShotsAmt) {
    endBurst();
  } else if (targetKeepsBurst()) {
    Fire();
    // Drawn once per burst; a new draw each frame would move the burst's end while it runs.
    // randomShots 3 gives 0, 1 or 2 extra shots.
    if (!randBurstState) {
      randShotsAmt = randomShots > 1 ? random().range(0, randomShots) : 0;
      randBurstState = true;
    }
  } else {
    endBurst();
  }
}

// --- one shot
// --------------------------------------------------------------------------------------------------

void NPCAttack::FireOneShot() {
  AI* brain = AIComponent.get();
  if (!brain) return;
  const glm::vec3 position = object().placement().position();

  // Aim: the last place the target was seen, with spread unless it is close.
  const glm::vec3 seen = brain->lastVisibleTargetPosition;
  // Measured from the NPC's position, not from its eye, where the ray starts.
  const float distance = glm::distance(position, seen);
  // Drawn on every shot, even when the target is too close for it to be used, so distance does not
  // change how many random numbers a shot's aim takes.
  const glm::vec3 spread(random().range(-inaccuracy, inaccuracy), random().range(-inaccuracy, inaccuracy),
                         random().range(-inaccuracy, inaccuracy));
  // Against an NPC the seen point is used without extra height. The branches below serve a target
  // without a brain, such as the player: exact up to 2.5 m, spread beyond that, and raised by
  // targetEyeHeight unless the player is crouched or prone.
  if (brain->TargetAIComponent) {
    targetPos = distance > 2.5f ? seen + spread : seen;
  } else if (distance <= 2.5f) {
    targetPos = seen;
  } else if (FPSWalker && (FPSWalker->crouched || FPSWalker->prone)) {
    targetPos = seen + spread;
  } else {
    // A standing player is aimed at higher up.
    const glm::vec3 up = playerObj ? playerObj->placement().up() : glm::vec3(0.f, 1.f, 0.f);
    targetPos = seen + spread + up * brain->targetEyeHeight;
  }

  rayOrigin = position + glm::vec3(0.f, brain->eyeHeight, 0.f);
  const glm::vec3 toTarget = targetPos - rayOrigin;
  const float reach = glm::length(toTarget);
  targetDir = reach > 0.f ? toTarget / reach : glm::vec3(0.f);

  // The ray is only as long as the way to the aim point, so whatever stands behind that point is
  // not hit, and a spread that falls short can miss.
  hits.clear();
  if (PhysicsWorld* physics = world().service<PhysicsWorld>())
    physics->rayCastAll(rayOrigin, targetDir, reach, brain->searchMask, hits);
  const RayHit* hit = firstHitNotSelf();
  hitObject = hit != nullptr;
  if (hit) {
    // Scaled by the physics step: at a step of 0.02 s the divisor is 2, so force 20 becomes an
    // impulse of 10.
    if (hit->body)
      hit->body->addImpulseAtPoint(targetDir * force / (time().fixedDeltaTime() * 100.f), hit->point);
    const int layer = hit->object->layer();
    // Runs for each hit on an object tagged "kid" outside the two player layers, whether or not
    // damageHit() finds a handler on it.
    if (layer != 20 && layer != 11 && hit->object->compareTag("kid")) {
      if (ProgressBarScript* bar = ProgressBarScript::Instance.get()) bar->AddValuekid(0.1f);
    }
    // Must be set before damageHit(), which passes it on. Damage 10 gives 10 to 20; a miss keeps
    // the previous value.
    damageAmt = random().range(damage, 2.f * damage);
    damageHit(*hit);
  }

  if (brain->robot || brain->granny || brain->swat) {
    playWeaponSound(true);
  } else if (brain->factionNum == 1 && !firesnd.empty()) {
    // A friendly NPC whose template names a weapon sound is heard too: the player's own ally firing in
    // silence beside them reads as a fault, not as a rule of the game. Its pitch draws nothing from the
    // world's random source, so everything else the seed decides stays as it was.
    playWeaponSound(false);
  }
  // Misses count too, so a burst ends after its number of shots whatever they hit.
  shotsFired += 1;
  mFlashState = true;
  // The burst and the flash are finished in the frame callbacks, so the component is switched on
  // after each shot.
  setEnabled(true);
}

// The result points into hits and is good only until the next shot clears the list. Null means
// that nothing but the NPC itself was in the way.
const RayHit* NPCAttack::firstHitNotSelf() const {
  for (const RayHit& h : hits)
    if (h.object && h.object != &object() && !h.object->isDescendantOf(object())) return &h;
  return nullptr;
}

// Handlers are looked up on the hit object itself, not on its parents, so a collider without one
// stops the shot and takes no damage.
void NPCAttack::damageHit(const RayHit& hit) {
  SceneObject& target = *hit.object;
  switch (target.layer()) {
    case 20:
    case 11:
      if (FPSPlayer* player = target.get<FPSPlayer>())
        player->ApplyDamage(damageAmt, &object(), isMeleeAttack);
      if (LeanColliderDamage* lean = target.get<LeanColliderDamage>()) lean->ApplyDamage(damageAmt);
      break;
    case 13:
      // A zone with brian set takes no damage from NPC shots.
      if (LocationDamage* zone = target.get<LocationDamage>(); zone && !zone->brian)
        zone->ApplyDamage(damageAmt, glm::vec3(0.f), object().placement().position(), &object(), false,
                          false);
      break;
    case 0:
      if (AppleFall* apple = target.get<AppleFall>()) apple->ApplyDamage(damageAmt);
      // At most one of these three handlers gets the damage, the breakable first; the apple above
      // is checked independently.
      if (BreakableObject* prop = target.get<BreakableObject>()) {
        prop->ApplyDamage(damageAmt, true);
      } else if (ExplosiveObject* charge = target.get<ExplosiveObject>()) {
        charge->ApplyDamage(damageAmt);
      } else if (MineExplosion* mine = target.get<MineExplosion>()) {
        mine->ApplyDamage(damageAmt);
      }
      break;
    default:
      break;  // scene geometry stops the shot
  }
}

void NPCAttack::playWeaponSound(bool randomPitch) {
  AudioSource* source = aSource.get();
  if (!source) return;
  source->clip = firesnd;
  // The fixed pitch is the middle of the random range: 0.86 gives 0.93. Below, a volume of 0.5
  // needs a scale of 1.6 to reach 0.8, and a volume of 0 plays nothing, which also avoids dividing
  // by zero.
  source->pitch = randomPitch ? random().range(fireFxRandPitch, 1.f) : 0.5f * (fireFxRandPitch + 1.f);
  // Always heard at 0.8, whatever the source's own volume.
  if (source->volume > 0.f) source->playOneShot(firesnd, 0.8f / source->volume);
}

// --- muzzle flash
// ------------------------------------------------------------------------------------------------

void NPCAttack::onLateFrame() {
  MeshView* flash = muzzleFlash.get();
  if (!flash) return;
  // With fireRate 0.097 the flash lasts about 0.032 s. mFlashState falls once it is shown, and the
  // branch that hides the flash waits for that.
  if (now() - shootStartTime < 0.33f * fireRate) {
    if (mFlashState) {
      flash->setEnabled(true);
      mFlashState = false;
    }
  } else if (!mFlashState) {
    flash->setEnabled(false);
  }
}

}  // namespace sd
