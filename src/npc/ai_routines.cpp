// The timed routines of the NPC brain, each written as its steps with its waits.

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animation_player.h"
#include "engine/anim/state_animator.h"
#include "engine/audio/audio_source.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/capsule_shape.h"
#include "engine/physics/collision_shape.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/ui_elements.h"
#include "engine/world.h"
#include "npc/ai.h"
#include "npc/npc_registry.h"
#include "npc/waypoint_group.h"
#include "player/fps_rigid_body_walker.h"

namespace sd {

namespace {
constexpr float kTick = 0.3f;
constexpr float kLevelWarmUp = 1.f;
constexpr float kSearchSeconds = 6.f;
constexpr float kHurtAwareSeconds = 6.f;
constexpr float kHurtRangeFactor = 6.f;
constexpr float kAttackTurnSpeed = 20.f;
constexpr float kAttackTurnSeconds = 2.f;
constexpr float kRecoverySeconds = 2.f;
constexpr float kFollowWalkAfter = 2.f;
constexpr float kModelYawRate = 180.f;  // degrees per second
constexpr float kLifebarRefresh = 0.1f;

// Clears a flag when the routine that set it ends, however it ends (stopped by name, with all the NPC's
// routines, or with its object), so a stopped turn or strike never leaves the NPC thinking one still runs.
struct ClearOnExit {
  bool& flag;
  bool value;
  ~ClearOnExit() { flag = value; }
};
}  // namespace

// The senses' part of a watch or patrol tick: notice what others did to the target, size the sight
// range, keep the player's body out of this NPC's way, and look and listen.
void AI::lookAround() {
  noteOutsideTargetChange();
  updateSightRange();
  ignorePlayerOnce();
  CanSeeTarget();
}

float AI::tickWait() {
  if (tickPhased_) return kTick;
  tickPhased_ = true;
  // Called once a frame into the first wait after a placement, so that every NPC placed in that frame
  // has joined the registry. NPCs placed in the same frame (a spawn point's batch, a level's opening) would
  // otherwise look around together on every tick from then on. Each takes its own share of its first wait by
  // how many of the registry's NPCs were placed in that frame before it: the first keeps the whole tick, the
  // next ones step by the golden ratio and so cover the tick evenly. Counted, not drawn, so the spread never
  // shifts what the rest of the game draws from the world's random numbers.
  int placedBefore = 0;
  if (const NPCRegistry* registry = NPCRegistryComponent.get())
    for (const Ref<AI>& entry : registry->Npcs) {
      const AI* other = entry.get();
      if (other == this) break;
      if (other && other->spawnTime == spawnTime) ++placedBefore;
    }
  constexpr double kGolden = 0.6180339887498949;
  const double share = std::fmod(static_cast<double>(placedBefore) * kGolden, 1.0);
  // One frame of the wait has passed already, spent letting the batch register.
  return std::max(0.f, kTick * static_cast<float>(1.0 - share) - time().deltaTime());
}

void AI::updateSightRange() {
  attackRangeAmt = now() < attackedTime + kHurtAwareSeconds ? attackRange * kHurtRangeFactor : attackRange;
}

void AI::ignorePlayerOnce() {
  if (collisionState) return;
  SceneObject* player = playerObj.get();
  FPSRigidBodyWalker* walker = FPSWalker.get();
  CollisionShape* body = walker ? static_cast<CollisionShape*>(walker->capsule.get()) : nullptr;
  if (!player || !player->activeInHierarchy() || !body) return;
  if (PhysicsWorld* physics = physicsWorld())
    for (auto& shape : colliders)
      if (CollisionShape* s = shape.get()) physics->ignoreContacts(*s, *body);
  collisionState = true;
}

void AI::noteOutsideTargetChange() {
  // A hit since the last tick (the health writes the time and turns the NPC on its attacker).
  if (attackedTime > notedAttackedTime_) {
    notedAttackedTime_ = attackedTime;
    decide("target", "hurt by {}", targetName());
    return;
  }
  if (target == notedTarget_.get()) return;
  if (target)
    decide("target", "{}: set from outside", targetName());
  else
    decide("drop", "target cleared from outside");
}

bool AI::engaged() const {
  return (target && targetVisible) || heardPlayer || heardTarget;
}

bool AI::recovering() const {
  return attackTime >= now();
}

void AI::followThePlayer() {
  SceneObject* player = playerObj.get();
  if (!player) {
    stand();
    return;
  }
  const glm::vec3 p = player->placement().position();
  const float d = glm::length(p - position());
  if (d <= pickNextDestDist) {
    stand();
    return;
  }
  if (d > 2.f * pickNextDestDist) {
    speedAmt = runSpeed;
    lastRunTime = now();
  } else if (now() - lastRunTime > kFollowWalkAfter) {
    speedAmt = walkSpeed;
  }
  TravelToPoint(p);
}

const char* AI::engagementReason() const {
  if (heardPlayer) return "heard the player";
  if (heardTarget) return "heard its target attack";
  return "target in sight";
}

void AI::chooseTarget() {
  NPCRegistry* registry = NPCRegistryComponent.get();
  if (!registry) return;
  const SceneObject* before = target.get();
  registry->FindClosestTarget(&object(), this, position(), attackRangeAmt, factionNum);
  const SceneObject* after = target.get();
  if (after && after != before) {
    const float d = glm::length(after->placement().position() - position());
    decide("target", "{}: chosen by faction at {:.1f} m", after->name(), d);
  }
}

Routine AI::StandWatch() {
  for (;;) {
    if (huntPlayer) {
      decide("hunter", "became a hunter while watching");
      SpawnNPC();
      co_return;
    }
    lookAround();
    if (engaged()) {
      enterRoutine("attack", engagementReason());
      co_await startRoutine("AttackTarget", AttackTarget());
      enterRoutine("watch", "attack over");
    } else {
      chooseTarget();
    }
    if (!recovering()) {
      if (!followPlayer || orderedMove) {
        if (glm::length(startPosition - position()) > pickNextDestDist) {
          speedAmt = orderedMove ? runSpeed : walkSpeed;
          TravelToPoint(startPosition);
        } else {
          stand();
        }
      } else {
        followThePlayer();
      }
    }
    if (!tickPhased_) co_await nextFrame();  // lets this frame's placements join the registry first
    co_await seconds(tickWait());
  }
}

Routine AI::Patrol() {
  for (;;) {
    if (huntPlayer) {
      decide("hunter", "became a hunter on patrol");
      SpawnNPC();
      co_return;
    }
    WaypointGroup* group = waypointGroup.get();
    SceneObject* waypoint = curWayPoint.get();
    const int index = group && waypoint ? group->indexOf(*waypoint) : -1;
    if (!group || !waypoint || index < 0) {
      enterRoutine("watch", "no waypoint to walk to");
      startRoutine("StandWatch", StandWatch());
      co_return;
    }
    const glm::vec3 P = waypoint->placement().position();
    const float d = glm::length(P - position());

    const bool last = index == group->count() - 1;
    if ((patrolOnce && last) || group->count() == 1) {
      if (d < pickNextDestDist) {
        speedAmt = 0;
        startPosition = P;
        enterRoutine("watch", "route done");
        startRoutine("StandWatch", StandWatch());
        co_return;
      }
    } else if (d < pickNextDestDist) {
      curWayPoint = PickNextWaypoint(curWayPoint, index);
      if (spawned) walkOnPatrol = true;
    }

    lookAround();
    if (engaged()) {
      enterRoutine("attack", engagementReason());
      co_await startRoutine("AttackTarget", AttackTarget());
      enterRoutine("patrol", "attack over");
      if (!tickPhased_) co_await nextFrame();  // lets this frame's placements join the registry first
      co_await seconds(tickWait());
      continue;
    }
    chooseTarget();

    if (!recovering()) {
      if (orderedMove && !followPlayer) {
        if (glm::length(startPosition - position()) > pickNextDestDist) {
          speedAmt = walkSpeed;
          TravelToPoint(startPosition);
        } else {
          stand();
          enterRoutine("watch", "ordered move reached");
          startRoutine("StandWatch", StandWatch());
          co_return;
        }
      } else if (followPlayer && !orderedMove) {
        followThePlayer();
      } else {
        speedAmt = walkOnPatrol ? walkSpeed : runSpeed;
        TravelToPoint(P);
      }
    }
    if (!tickPhased_) co_await nextFrame();  // lets this frame's placements join the registry first
    co_await seconds(tickWait());
  }
}

void AI::playAlert() {
  if (alertTaunt || alertSnds.empty()) return;
  if (AudioSource* voice = vocalFx.get()) {
    voice->volume = alertVol;
    voice->pitch = random().range(0.94f, 1.f);
    voice->spatialBlend = 1;
    voice->playOneShot(alertSnds[random().range(0, static_cast<int>(alertSnds.size()))]);
  }
  lastTauntTime = now();
  alertTaunt = true;
}

bool AI::chaseOrDrop(float d) {
  if (huntPlayer) {
    target = playerObj;
    speedAmt = walkSpeed;
    if (SceneObject* player = playerObj.get()) TravelToPoint(player->placement().position());
    return true;
  }
  if (heardPlayer && (targetIsPlayer() || targetIsLeanObject())) {
    speedAmt = walkSpeed;
    SearchTarget();
  }
  if (heardTarget) {
    speedAmt = walkSpeed;
    SearchTarget();
  }
  if (d <= attackRangeAmt) return true;
  const char* who = targetName();
  target.reset();
  speedAmt = walkSpeed;
  decide("drop", "{}: out of range at {:.1f} m", who, d);
  return false;
}

void AI::updateAimPoint() {
  FPSRigidBodyWalker* walker = FPSWalker.get();
  if (pursueTarget && walker && walker->leanObj)
    lastVisibleTargetPosition = walker->leanObj->placement().position();
  else if (SceneObject* t = target.get())
    lastVisibleTargetPosition = t->placement().position() + t->placement().up() * targetEyeHeight;
}

bool AI::faceVisibleTarget(float d) {
  timeout = now() + kSearchSeconds;
  if (d > shootRange) {
    if (!huntPlayer) SearchTarget();
  } else {
    if (!turning && !npcDown())
      startTurn(lastVisibleTargetPosition, kAttackTurnSpeed, kAttackTurnSeconds, true);
    speedAmt = 0;
    SetSpeed(0);
    if (NavAgent* a = agent.get()) a->speed = 0;
  }
  speedAmt = walkSpeed;

  glm::vec3 toTarget = lastVisibleTargetPosition - eyePosition();
  toTarget.y = 0;
  const glm::vec3 facing = object().placement().forward();
  float angle = 180.f;
  if (glm::dot(toTarget, toTarget) > 0 && glm::dot(facing, facing) > 0) {
    const float c = glm::dot(glm::normalize(toTarget), glm::normalize(facing));
    angle = glm::degrees(std::acos(std::clamp(c, -1.f, 1.f)));
  }
  return d < shootRange && angle < shootAngle;
}

bool AI::searchOrGiveUp() {
  if (timeout > now()) {
    speedAmt = walkSpeed;
    SetSpeed(walkSpeed);
    SearchTarget();
    return true;
  }
  const char* who = targetName();
  heardPlayer = heardTarget = alertTaunt = false;
  speedAmt = 0;
  SetSpeed(0);
  if (NavAgent* a = agent.get()) a->stop();
  target.reset();
  decide("drop", "{}: search timed out", who);
  return false;
}

Routine AI::AttackTarget() {
  for (bool firstPass = true;; firstPass = false) {
    if (!firstPass) {
      if (!tickPhased_) co_await nextFrame();  // lets this frame's placements join the registry first
      co_await seconds(tickWait());
    }
    if (time().timeSinceLevelLoad() < kLevelWarmUp) co_await seconds(kLevelWarmUp);
    noteOutsideTargetChange();

    // End of engagement: nothing to attack, or an NPC target that switched off.
    const AI* targetBrain = TargetAIComponent.get();
    if (!target || (targetBrain && !targetBrain->isActiveAndEnabled() && !huntPlayer)) {
      decide("drop", "{}", target ? "target disabled" : "no target");
      damaged = heardPlayer = heardTarget = false;
      timeout = 0;
      TargetAIComponent.reset();
      co_return;
    }
    playAlert();
    const float d = glm::length(target->placement().position() - position());
    if (!chaseOrDrop(d)) co_return;
    updateAimPoint();
    CanSeeTarget();
    if (golfcar) continue;

    if (targetVisible) {
      if (faceVisibleTarget(d)) {
        if (!strikeInProgress()) {
          co_await startRoutine("Shoot", Shoot());
        } else {
          speedAmt = 0;
          SetSpeed(0);
          if (NavAgent* a = agent.get()) a->stop();
        }
      }
    } else if (!huntPlayer && !strikeInProgress()) {
      // A hunter that has lost sight keeps chasing through chaseOrDrop.
      if (!searchOrGiveUp()) co_return;
    }
  }
}

Routine AI::Shoot() {
  const char* caller = currentRoutine_;
  enterRoutine("strike", target ? targetName() : "no target");
  attackFinished = false;
  ClearOnExit strikeOver{attackFinished, true};

  AnimationPlayer* anim = useStateAnimator ? nullptr : AnimationComponent.get();
  if (useStateAnimator) {
    setAnimatorBool("Idle", false);
    setAnimatorBool("Walk", false);
    setAnimatorBool("Run", false);
    setAnimatorBool("Attacking", true);
  } else {
    if (anim && !npcDown()) {
      if (npcCrawling()) anim->play("crawlingattack");
      if (!npcJumping()) anim->crossFade("shoot", 0.3f);
    }
    setExtraAnimatorBool("Shoot", true);
  }
  speedAmt = 0;
  SetSpeed(0);
  if (NavAgent* a = agent.get()) a->stop();

  co_await seconds(delayShootTime);

  if (!brian) fireWeapon();
  if (cancelAttackTaunt)
    if (AudioSource* voice = vocalFx.get()) voice->stop();
  attackTime = now() + kRecoverySeconds;

  if (useStateAnimator) {
    co_await seconds(delayShootTime + random().range(shotDuration, shotDuration + 0.75f));
  } else {
    const float clip = anim ? anim->clipLength("shoot") : 0.f;
    co_await seconds(clip + delayShootTime + random().range(shotDuration, shotDuration + randShotDelay));
  }

  if (!useStateAnimator) setExtraAnimatorBool("Shoot", false);
  attackFinished = true;
  if (useStateAnimator) setAnimatorBool("Attacking", false);
  if (caller && *caller) enterRoutine(caller, "strike over");
}

Routine AI::RotateTowards(glm::vec3 position, float rotationSpeed, float turnTimer, bool attacking) {
  const float start = now();
  SetSpeed(0);
  if (NavAgent* a = agent.get()) a->stop();
  ClearOnExit turnOver{turning, false};

  while (now() - start < turnTimer && !cancelRotate) {
    turning = true;
    glm::vec3 aim = position;
    FPSRigidBodyWalker* walker = FPSWalker.get();
    SceneObject* t = target.get();
    if (pursueTarget) {
      aim = lastVisibleTargetPosition;
      if (walker && walker->leanObj) position = walker->leanObj->placement().position();
    } else if (t && attacking && (targetIsPlayer() || targetIsEnabledNpc())) {
      aim = t->placement().position() + t->placement().up() * targetEyeHeight;
      lastVisibleTargetPosition = aim;
    } else {
      lastVisibleTargetPosition = aim;
    }

    const glm::vec3 offset = aim - this->position();
    if (offset.x == 0.f || offset.z == 0.f) break;

    Placement& me = object().placement();
    const glm::quat goal = lookRotation(glm::vec3(offset.x, 0.f, offset.z));
    const float step = std::clamp(rotationSpeed * time().deltaTime(), 0.f, 1.f);
    glm::quat turned = glm::slerp(me.rotation(), goal, step);
    const glm::vec3 flat = turned * glm::vec3(0, 0, 1);
    if (flat.x != 0.f || flat.z != 0.f) turned = lookRotation(glm::vec3(flat.x, 0.f, flat.z));
    me.setRotation(turned);
    co_await nextFrame();
  }
  cancelRotate = false;
  turning = false;
}

Routine AI::PlayFootSteps() {
  for (;;) {
    if (!footSteps.empty() && stepInterval > 0)
      if (AudioSource* steps = footstepsFx.get()) {
        steps->pitch = 1;
        steps->volume = footStepVol;
        steps->playOneShot(footSteps[random().range(0, static_cast<int>(footSteps.size()))]);
      }
    if (stepInterval > 0)
      co_await seconds(stepInterval);
    else
      co_await nextFrame();
  }
}

Routine AI::UpdateModelYaw() {
  for (;;) {
    const float goal = stepInterval > 0 ? movingYaw : idleYaw;
    const float most = kModelYawRate * time().deltaTime();
    yawAmt += std::clamp(goal - yawAmt, -most, most);
    if (SceneObject* model = objectWithAnims.get()) {
      Placement& placement = model->placement();
      if (yawAmt != modelYawSet_ || placement.localRotation() != modelRotationSet_) {
        placement.setLocalEulerDegrees({0.f, yawAmt, 0.f});
        modelYawSet_ = yawAmt;
        modelRotationSet_ = placement.localRotation();
      }
    }
    co_await nextFrame();
  }
}

Routine AI::lifebar() {
  // One routine refreshing every 0.1 s, rather than a new routine per refresh: the same bar, no churn.
  for (;;) {
    co_await seconds(kLifebarRefresh);
    SceneObject* bar = lifebarobj.get();
    float share = 0;
    bool dead = false;
    if (!healthShare(share, dead)) co_return;
    UiImage* fill = nullptr;
    if (bar)
      if (SceneObject* second = bar->child(1)) fill = second->get<UiImage>();
    if (fill) fill->fillAmount = dead ? 0.f : share;
    if (SceneObject* player = playerObj.get(); bar && player) {
      for (int i = 0; i < 2; ++i)
        if (SceneObject* part = bar->child(i)) part->placement().lookAt(player->placement().position());
    }
    if (dead) co_return;
  }
}

}  // namespace sd
