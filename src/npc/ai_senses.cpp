// Sight, hearing and search of the NPC brain. These run only from inside the main routines' ticks.

#include <cmath>

#include "engine/nav/nav_agent.h"
#include "engine/physics/capsule_shape.h"
#include "engine/physics/collision_shape.h"
#include "engine/physics/physics_world.h"
#include "engine/world.h"
#include "game_state/layers.h"
#include "npc/ai.h"
#include "player/fps_rigid_body_walker.h"
#include "player/player_weapons.h"
#include "player/weapon_behavior.h"

namespace sd {

namespace {
// CanSeeTarget() returns at once during this first second after spawnTime, so target,
// targetVisible and the heard flags keep their values.
constexpr float kSensesOffAfterPlacement = 1.f;
constexpr float kSearchSeconds = 6.f;
constexpr float kHurtAwareSeconds = 6.f;
constexpr float kDeafAfterLanding = 2.5f;
constexpr float kShotHeardFor = 2.f;
constexpr float kLeanNoticeDistance = 2.f;
constexpr float kLeanNoticeAmount = 0.1f;
constexpr float kBehindDot = -0.45f;

// Either pointer may be null, which gives false, so a hit without an object never counts as the
// target or as the NPC itself.
bool partOf(const SceneObject* hit, const SceneObject* whole) {
  return hit && whole && (hit == whole || hit->isDescendantOf(*whole));
}
}  // namespace

// Works in stages: drop a target that is gone, let a shot or a lean change the target, then cast
// from the eye to whatever target is held and judge the hits. A shot heard returns before the
// cast, so targetVisible keeps its old value until the next call.
void AI::CanSeeTarget() {
  const float t = now();
  if (t - spawnTime < kSensesOffAfterPlacement) return;

  // A target that went away or switched off ends here; the golf cart never sees anything.
  const AI* targetBrain = TargetAIComponent.get();
  const SceneObject* targetObj = target.get();
  if ((targetBrain && !targetBrain->isActiveAndEnabled()) || (targetObj && !targetObj->activeInHierarchy()) ||
      golfcar) {
    const bool had = static_cast<bool>(target);
    // The name is fetched while the target references are still set, because the drop is recorded
    // after target has been reset.
    const char* who = targetName();
    target.reset();
    if (had) decide("drop", "{}: target disabled", who);
    TargetAIComponent.reset();
    targetVisible = false;
    heardTarget = false;
    return;
  }

  SceneObject* player = playerObj.get();
  FPSRigidBodyWalker* walker = FPSWalker.get();
  // Members of faction 1 skip the player as a target here until playerAttacked is set; other
  // factions always run this block when the player has a body.
  if ((factionNum != 1 || playerAttacked) && player && playerHasBody()) {
    const glm::vec3 eye = eyePosition();
    const glm::vec3 playerPoint = player->placement().position() + upVec * (0.25f * playerBodyHeight());
    const float d = glm::length(eye - playerPoint);
    const bool targetNoneOrPlayer = !target || targetIsPlayer() || targetIsLeanObject();

    if (huntPlayer) {
      targetPlayer();
    } else if (!heardPlayer) {
      WeaponBehavior* weapon =
          PlayerWeaponsComponent ? PlayerWeaponsComponent->CurrentWeaponBehaviorComponent.get() : nullptr;
      if (weapon) WeaponBehaviorComponent = weapon;
      // A shot counts for 2 s: one fired at 10.0 is still heard at 11.9 but not at 12.0. It never
      // pulls the NPC off another NPC, because targetNoneOrPlayer must hold.
      if (walker && t - walker->dropTime > kDeafAfterLanding && d < listenRange && targetNoneOrPlayer &&
          weapon && weapon->shootStartTime + kShotHeardFor > t && !weapon->silentShots) {
        if (targetIsLeanObject()) {
          targetEyeHeight = 0;
          pursueTarget = true;
        } else {
          targetPlayer();
        }
        // Besides running the search, a timeout still ahead switches off the blind cone below, so
        // an NPC that heard the shot can see a player behind it.
        timeout = t + kSearchSeconds;
        heardPlayer = true;
        decide("target", "heard a shot at {:.1f} m", d);
        return;
      }
    }

    if (d < attackRangeAmt && walker) {
      const float lean = std::fabs(walker->leanAmt);
      // Hurt or alerted NPCs switch from the player to the lean object, whose own position is the
      // aim point, hence eye height 0. With d = 3, lean = 0.3 and a hit taken 4 s ago the switch
      // happens; with d = 1.5 it does not.
      if (d > kLeanNoticeDistance && lean > kLeanNoticeAmount && targetIsPlayer() &&
          (t <= attackedTime + kHurtAwareSeconds || heardPlayer) && walker->leanObj) {
        target = walker->leanObj;
        targetEyeHeight = 0;
        decide("target", "the player leans out of cover at {:.1f} m", d);
      }
      // Cannot undo the switch above in the same call, since the two tests exclude each other. At
      // exactly 2 m or a lean of exactly 0.1 the strict comparisons may leave both false, and the
      // current target stays.
      if ((d < kLeanNoticeDistance || lean < kLeanNoticeAmount) && targetIsLeanObject()) {
        targetPlayer();
        decide("target", "the player stopped leaning");
      }
    }
  }

  // Read again because the player block may have replaced target since the pointer was first
  // taken.
  targetObj = target.get();
  const bool towardsPlayer = targetIsPlayer();
  const bool towardsLean = targetIsLeanObject();
  if (!targetObj || !(towardsPlayer || towardsLean || targetIsEnabledNpc())) {
    targetVisible = false;
    return;
  }

  const glm::vec3 eye = eyePosition();
  targetPos = targetObj->placement().position() + targetObj->placement().up() * targetEyeHeight;
  targetDistance = glm::length(targetPos - eye);
  // An eye exactly on the aim point gives a zero direction instead of a division by zero.
  targetDirection = targetDistance > 0 ? (targetPos - eye) / targetDistance : glm::vec3(0.f);
  // Starts out as blocked, so each later return without sight leaves it that way; only the
  // unblocked exit clears the flag.
  sightLine_ = {eye, targetPos, true, true};

  if (targetDistance > attackRangeAmt) {
    sightBlocked = true;
    targetVisible = false;
    return;
  }

  castHits_.clear();
  // The player needs a wider gap than a leaning one: with radius 0.5 the sphere is 0.175 against
  // 0.05, while NPCs get a thin ray. Without a physics world the hit list stays empty and nothing
  // can block the view.
  if (PhysicsWorld* physics = physicsWorld()) {
    const float agentRadius = agent ? agent->radius : 0.5f;
    if (towardsPlayer)
      physics->sphereCastAll(eye, 0.35f * agentRadius, targetDirection, targetDistance, searchMask,
                             castHits_);
    else if (towardsLean)
      physics->sphereCastAll(eye, 0.1f * agentRadius, targetDirection, targetDistance, searchMask, castHits_);
    else
      physics->rayCastAll(eye, targetDirection, targetDistance, searchMask, castHits_);
  }
  hits.clear();
  for (const RayHit& h : castHits_) hits.push_back(h.point);
  sightBlocked = false;

  // The blind cone holds only for an unalerted NPC and a player who is not sprinting. A search
  // timeout, a hit within the last 6 s, heardPlayer or huntPlayer lifts it.
  if (towardsPlayer && !huntPlayer && !(timeout >= t) && !(t <= attackedTime + kHurtAwareSeconds) &&
      !heardPlayer && !(walker && walker->sprintActive)) {
    if (glm::dot(targetDirection, object().placement().forward()) < kBehindDot) {
      sightBlocked = true;
      playerIsBehind = true;
      targetVisible = false;
      return;
    }
  }

  playerIsBehind = false;
  const bool friendlyUnhurt = factionNum == 1 && !playerAttacked;
  const CollisionShape* playerBody =
      walker ? static_cast<const CollisionShape*>(walker->capsule.get()) : nullptr;
  const CollisionShape* leanShape = walker ? walker->leanCol.get() : nullptr;
  bool blocked = false;
  attackHit.reset();
  // The first hit outside the NPC's own body decides, so the loop relies on hits ordered from near
  // to far. If nothing but the NPC itself is hit, the view is clear and attackHit stays null.
  for (const RayHit& h : castHits_) {
    // A friendly NPC the player has not hurt never looks through the player.
    if (friendlyUnhurt && h.shape && (h.shape == playerBody || h.shape == leanShape)) {
      blocked = true;
      break;
    }
    if (partOf(h.object, targetObj)) {
      attackHit = h.object;
      break;
    }
    if (partOf(h.object, &object())) continue;
    blocked = true;
    break;
  }

  if (!blocked) {
    pursueTarget = towardsLean;
    targetVisible = true;
    sightLine_.blocked = false;
    return;
  }

  const AI* other = TargetAIComponent.get();
  // Reached only with the view blocked. A target NPC that is attacking within listenRange renews
  // the search time on each call, but the decision is recorded just the first time.
  if (other && !huntPlayer && other->attackTime > t &&
      glm::length(other->position() - position()) < listenRange) {
    timeout = t + kSearchSeconds;
    if (!heardTarget) decide("target", "heard {} attack", targetName());
    heardTarget = true;
  }
  targetVisible = false;
}

// Tests against all layers, not searchMask, so it can report a block where CanSeeTarget() sees
// none. It writes into the same castHits_, so the hits of the last look must not be relied on
// afterwards.
AI::SightLine AI::debugSightLine() {
  SightLine line{eyePosition(), lastVisibleTargetPosition, false, true};
  PhysicsWorld* physics = physicsWorld();
  if (!physics) return line;
  physics->lineCastAll(line.from, line.to, layers::AllLayers, castHits_);
  for (const RayHit& h : castHits_)
    if (!partOf(h.object, &object()) && !partOf(h.object, target.get())) line.blocked = true;
  return line;
}

// Walks to the target's present position, not to where it was last seen. A strike under way is
// left alone, and under huntPlayer neither speed nor path is touched here.
void AI::SearchTarget() {
  if (strikeInProgress()) return;
  const SceneObject* targetObj = target.get();
  if (targetObj && (targetIsPlayer() || targetIsLeanObject() || targetIsEnabledNpc())) {
    if (!huntPlayer) {
      speedAmt = walkSpeed;
      TravelToPoint(targetObj->placement().position());
    }
    return;
  }
  // With no usable target left the search ends: a zero timeout is in the past for the checks in
  // CanSeeTarget().
  timeout = 0;
  damaged = false;
}

}  // namespace sd
