/*
 * Sets an NPC up, places it on the navigation mesh and carries out orders, while the ticking is
 * left to routines started by name. onEnable links components and passes an NPC not yet spawned to
 * SpawnNPC, which picks the main routine: attack for a hunter, patrol for a usable route,
 * otherwise watch. Movement goes through TravelToPoint, which reads speedAmt, so a new speed has
 * to be set before the call; SetSpeed then fits animation and footstep interval to it. Player
 * orders mostly write fields such as followPlayer and startPosition instead of steering the agent.
 */
#include "npc/ai.h"

#include <cmath>

#include "engine/anim/animation_player.h"
#include "engine/anim/state_animator.h"
#include "engine/audio/audio_service.h"
#include "engine/audio/audio_source.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/capsule_shape.h"
#include "engine/physics/collision_shape.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/ui_elements.h"
#include "engine/world.h"
#include "game_state/keys.h"
#include "game_state/layers.h"
#include "game_state/tags.h"
#include "npc/npc_registry.h"
#include "npc/npc_spawner.h"
#include "npc/waypoint_group.h"
#include "player/camera_control.h"
#include "player/fps_player.h"
#include "player/fps_rigid_body_walker.h"
#include "player/player_weapons.h"

namespace sd {

namespace {
constexpr float kAgentAcceleration = 60.f;
constexpr float kStandFade = 0.3f;
constexpr int kMostGrannies = 5;
// The routines SpawnNPC ends before it places an NPC again. Names must match those given to
// startRoutine, or the old copy keeps running beside the new one. The lifebar routine is not
// listed, so it survives a new placement.
constexpr const char* kPlacementRoutines[] = {"StandWatch",    "Patrol",        "AttackTarget",  "Shoot",
                                              "RotateTowards", "PlayFootSteps", "UpdateModelYaw"};
constexpr const char* kNavMeshMessage =
    "<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene or reposition NPC closer "
    "to "
    "navmesh.";
}  // namespace

float AI::now() const {
  return static_cast<float>(time().time());
}

glm::vec3 AI::position() const {
  return object().placement().position();
}

PhysicsWorld* AI::physicsWorld() {
  if (!physics_) physics_ = world().service<PhysicsWorld>();
  return physics_;
}

glm::vec3 AI::eyePosition() const {
  return position() + upVec * eyeHeight;
}

// --- start: registration and random presence ---

void AI::onStart() {
  if (SceneObject* manager = world().find(NPCRegistry::kObjectName)) {
    NPCMgrObj = manager;
    NPCRegistryComponent = manager->get<NPCRegistry>();
  }
  // With a chance of 0.25, a draw of 0.4 removes the NPC and a draw of 0.1 keeps it.
  if (random().value() > randomSpawnChance) {
    // Lost the presence draw: gone before anyone can see it, and never listed.
    stopAllRoutines();
    object().destroy();
    return;
  }
  if (NPCRegistryComponent) NPCRegistryComponent->Npcs.push_back(Ref<AI>(this));
}

// --- enable set-up ---

void AI::onEnable() {
  if (newspaper) world().destroy(*newspaper);

  myTransform = &object();
  upVec = glm::vec3(0, 1, 0);
  startPosition = position();
  timeout = 0;
  attackedTime = -16.f;
  notedAttackedTime_ = attackedTime;
  // Two clip lengths before time zero, so CommandNPC does not take the joke for playing: a 3 s
  // clip gives -6, and -6 + 3 is already below any game time.
  if (!jokeFx.empty()) jokePlaying = -2.f * AudioService::clipLengthIn(world(), jokeFx);
  collisionState = false;

  // Both sources are set up again at every enable; once added they are reused, so an NPC that is switched
  // off and on does not pile up sources.
  if (!footstepsFx) footstepsFx = &object().add<AudioSource>();
  if (!vocalFx) vocalFx = &object().add<AudioSource>();
  for (AudioSource* source : {footstepsFx.get(), vocalFx.get()}) {
    source->spatialBlend = 1;
    source->pitch = 1;
    source->dopplerLevel = 0;
    source->bypassEffects = source->bypassListenerEffects = source->bypassReverbZones = true;
    source->maxDistance = 50;
    source->linearRolloff = true;
    source->playOnAwake = false;
  }
  footstepsFx->volume = footStepVol;
  vocalFx->volume = vocalVol;

  searchMask = layers::NpcSightMask;
  physics_ = world().service<PhysicsWorld>();
  // Sight casts reuse these; room for a crowded line of sight up front keeps the ticks off the heap.
  castHits_.reserve(PhysicsWorld::kCastHitRoom);
  hits.reserve(PhysicsWorld::kCastHitRoom);
  // Must precede the animation lookups below, which go through this reference. SpawnNPC later
  // compares it with the NPC object to decide whether a separate model has to be turned.
  if (!objectWithAnims) objectWithAnims = &object();

  if (!golfcar) {
    if (useStateAnimator) {
      AnimatorComponent = objectWithAnims->get<StateAnimator>();
    } else {
      AnimationComponent = objectWithAnims->get<AnimationPlayer>();
      if (AnimationPlayer* anim = AnimationComponent.get()) {
        anim->setDefaultWrapMode(WrapMode::Loop);
        anim->holdPoseWhenUnseen = true;  // no camera on it: its limbs need not swing
        anim->setWrapMode("shoot", WrapMode::Once);
        for (const char* clip : {"idle", "walk", "run"}) anim->setLayer(clip, -1);
        anim->setSpeed("walk", walkAnimSpeed);
        anim->setSpeed("shoot", shootAnimSpeed);
        anim->setSpeed("run", runAnimSpeed);
        anim->stop();
      }
    }
  }
  // Clip set-ups may carry a state animator on the NPC object itself that follows the movement too.
  extraAnimator_ = useStateAnimator ? nullptr : object().get<StateAnimator>();

  // At level 10 a walkSpeed of 1 becomes 1.3. The raise has to come before the agent receives its
  // speed and before placement copies walkSpeed into speedAmt.
  if (!brian && !granny && !swat) walkSpeed += static_cast<float>(prefs().get(keys::Level)) * 0.03f;

  linkPlayer();

  linkOwnComponents();
  if (NavAgent* a = agent.get()) {
    a->speed = walkSpeed;
    a->acceleration = kAgentAcceleration;
  }

  // Emptied first because an NPC can be enabled more than once, which would list its shapes twice.
  colliders.clear();
  {
    std::vector<CollisionShape*> shapes;
    object().getAllInChildren<CollisionShape>(shapes, true);
    for (CollisionShape* s : shapes) colliders.push_back(Ref<CollisionShape>(s));
  }
  attackRangeAmt = attackRange;

  if (!golfcar) startIdle();

  // Has to run before the life bar routines are started further down, because stopAllRoutines
  // would end them too.
  if (!spawned) {
    stopAllRoutines();
    SpawnNPC();
  }

  if (golfcar) {
    if (SceneObject* first = object().child(0))
      if (SceneObject* second = first->child(1)) second->setActive(true);
  }

  if (granny) {
    // Each enable of a granny counts one more, up to five: a stored 5 gives 6 and is cut back to
    // 5.
    int count = prefs().get(keys::Grannynumber) + 1;
    if (count > kMostGrannies) count = kMostGrannies;
    prefs().set(keys::Grannynumber, count);
    lifebarobj = object().child(1);
    if (prefs().get(keys::SurvivalMode) == 1) {
      startRoutine("lifebar", lifebar());
    } else if (lifebarobj) {
      lifebarobj->setActive(false);
    }
    if (FPSPlayer* player = CameraControl::mainPlayer(world()))
      if (SceneObject* counter = player->grannys.get()) {
        counter->setActive(true);
        if (SceneObject* label = counter->child(0))
          if (auto* text = label->get<UiText>()) {
            // formatAppend adds to what is there, so without the clear "x2" would grow into
            // "x2x3".
            text->text.clear();
            formatAppend(text->text, "x{}", count);
          }
      }
  }

  // Unlike granny's, this life bar does not depend on the survival mode key.
  if (swat) {
    lifebarobj = object().child(1);
    startRoutine("lifebar", lifebar());
  }
}

// The player is reached through the main camera's control. Without one, earlier links stay as they
// were, possibly empty, so code that uses them tests them first.
void AI::linkPlayer() {
  CameraControl* cam = CameraControl::ofMainCamera(world());
  if (!cam) return;
  playerObj = cam->playerObj;
  playerTransform = cam->playerObj;
  if (SceneObject* weapons = cam->weaponObj.get())
    PlayerWeaponsComponent = weapons->getInChildren<PlayerWeapons>(true);
  if (SceneObject* player = playerObj.get()) FPSWalker = player->get<FPSRigidBodyWalker>();
}

// Changes the animation only; the agent and speedAmt are left alone, unlike in stand.
void AI::startIdle() {
  setAnimatorBool("Idle", true);
  setAnimatorBool("Walk", false);
  setAnimatorBool("Run", false);
  if (!useStateAnimator)
    if (AnimationPlayer* anim = AnimationComponent.get()) anim->crossFade("idle", kStandFade);
}

void AI::setAnimatorBool(const char* name, bool value) {
  if (!useStateAnimator) return;
  if (StateAnimator* a = AnimatorComponent.get()) a->setBool(name, value);
}

void AI::setExtraAnimatorBool(const char* name, bool value) {
  if (StateAnimator* a = extraAnimator_.get()) a->setBool(name, value);
}

// --- placement ---

void AI::SpawnNPC() {
  // Placed again (a spawn point re-places the copy its template already placed): the routines of the
  // last placement end first, so one main routine drives the NPC.
  for (const char* routine : kPlacementRoutines) stopRoutine(routine);
  NavAgent* a = agent.get();
  // The old routines are already stopped here, so an NPC off the mesh has no main routine until a
  // later placement succeeds.
  if (!a || !a->isOnNavMesh()) {
    log().warning(kNavMeshMessage);
    decide("navmesh", "no navigation mesh under {}", object().name());
    currentRoutine_ = "";
    return;
  }
  spawnTime = now();
  tickPhased_ = false;
  startRoutine("PlayFootSteps", PlayFootSteps());
  if (objectWithAnims && objectWithAnims.get() != &object()) startRoutine("UpdateModelYaw", UpdateModelYaw());

  if (huntPlayer) {
    // The links are renewed before targetPlayer, which copies playerObj and measures the player's
    // body for the aim height.
    linkPlayer();
    factionNum = 3;
    targetPlayer();
    if (SceneObject* player = playerObj.get())
      lastVisibleTargetPosition = player->placement().position() + player->placement().up() * targetEyeHeight;
    attackRange = 5.f;
    decide("placed", "hunter: chases the player");
    enterRoutine("attack", "hunter placed");
    startRoutine("AttackTarget", AttackTarget());
    speedAmt = walkSpeed;
    if (SceneObject* player = playerObj.get()) TravelToPoint(player->placement().position());
    return;
  }

  if (!standWatch && waypointGroup) {
    // Numbers are 1-based: a route of 5 accepts 1 to 5, while 0 and 6 are refused. A refused
    // number, like an empty waypoint reference, falls through to standing watch below.
    if (firstWaypoint < 1 || firstWaypoint > waypointGroup->count()) {
      // A first waypoint outside the route would index past it: stand watch and say so.
      log().warningf("NPC {}: firstWaypoint {} is outside its route of {} waypoints; it stands watch",
                     object().path(), firstWaypoint, waypointGroup->count());
    } else if (SceneObject* first = waypointGroup->wayPoint(firstWaypoint - 1)) {
      curWayPoint = first;
      speedAmt = walkSpeed;
      // The first waypoint also becomes the NPC's home.
      startPosition = first->placement().position();
      decide("placed", "patrols from waypoint {}", firstWaypoint);
      TravelToPoint(startPosition);
      enterRoutine("patrol", "has a route");
      startRoutine("Patrol", Patrol());
      return;
    }
  }

  decide("placed", "stands watch at home");
  TravelToPoint(startPosition);
  enterRoutine("watch", "no route");
  startRoutine("StandWatch", StandWatch());
}

void AI::enterRoutine(const char* routine, const char* why) {
  currentRoutine_ = routine;
  decide("routine", "{}: {}", routine, why);
}

// --- movement orders ---

void AI::TravelToPoint(glm::vec3 point) {
  // An order given during a strike is dropped, not queued, so the caller has to give it again
  // afterwards.
  if (strikeInProgress()) return;
  NavAgent* a = agent.get();
  if (!a) return;
  a->setDestination(point);
  // The golf cart and a downed NPC take the destination, but their agent is not resumed and their
  // animation stays as it is.
  if (golfcar || npcDown()) return;
  a->resume();
  a->speed = speedAmt;
  SetSpeed(speedAmt);
}

// Chooses among running, walking and standing. With a walkSpeed of 1.3, a speed of 6 runs and
// exactly 1.3 walks; zero stands, and so does any speed while the agent has no path. Crawling
// replaces both the walk and the run clip.
void AI::SetSpeed(float speed) {
  const NavAgent* a = agent.get();
  const bool hasPath = a && a->hasPath();
  AnimationPlayer* anim = useStateAnimator ? nullptr : AnimationComponent.get();
  if (speed > walkSpeed && hasPath) {
    setAnimatorBool("Attacking", false);
    setAnimatorBool("Run", true);
    setAnimatorBool("Walk", false);
    setAnimatorBool("Idle", false);
    if (anim) {
      if (npcCrawling())
        anim->play("crawling");
      else
        anim->crossFade("run");
    }
    setExtraAnimatorBool("Run", true);
    stepInterval = runStepTime;
  } else if (speed > 0 && hasPath) {
    setAnimatorBool("Attacking", false);
    setAnimatorBool("Walk", true);
    setAnimatorBool("Idle", false);
    setAnimatorBool("Run", false);
    if (anim) {
      if (npcCrawling())
        anim->play("crawling");
      else
        anim->crossFade("walk");
    }
    // For the extra animator "Run" means moving at all, so walking sets it too.
    setExtraAnimatorBool("Run", true);
    stepInterval = walkStepTime;
  } else {
    if (useStateAnimator) {
      // Idle waits until the attack is over. A strike at 10 s puts attackTime at 12, so Idle stays
      // off up to and including 12 even if the strike itself has finished earlier.
      setAnimatorBool("Idle", !strikeInProgress() && attackTime < now());
      if (!strikeInProgress() && attackTime < now()) setAnimatorBool("Attacking", false);
      setAnimatorBool("Walk", false);
      setAnimatorBool("Run", false);
    }
    if (anim) anim->crossFade("idle");
    setExtraAnimatorBool("Run", false);
    stepInterval = -1.f;
  }
}

// Leaves speedAmt at 0, so a caller must raise it before the next TravelToPoint, or the agent is
// resumed with speed 0.
void AI::stand() {
  speedAmt = 0;
  if (NavAgent* a = agent.get()) a->stop();
  SetSpeed(0);
  if (useStateAnimator) {
    setAnimatorBool("Idle", !strikeInProgress() && attackTime < now());
    setAnimatorBool("Walk", false);
    setAnimatorBool("Run", false);
  } else if (AnimationPlayer* anim = AnimationComponent.get()) {
    anim->crossFade("idle", kStandFade);
  }
}

Ref<SceneObject> AI::PickNextWaypoint(Ref<SceneObject> currentWaypoint, int curWaypointNumber) {
  WaypointGroup* group = waypointGroup.get();
  // With fewer than two waypoints there is nowhere to turn back to; count - 2 below would be
  // negative.
  if (!group || group->count() < 2) return currentWaypoint;
  const int count = group->count();
  int next = curWaypointNumber;
  // The direction is kept in countBackwards between calls. On a route of 4 the numbers run 0, 1,
  // 2, 3, 2, 1, 0, 1: each end is visited once and the step after it already goes the other way.
  if (countBackwards) {
    if (curWaypointNumber > 0) {
      next = curWaypointNumber - 1;
    } else {
      next = 1;
      countBackwards = false;
    }
  } else if (curWaypointNumber < count - 1) {
    next = curWaypointNumber + 1;
  } else {
    next = count - 2;
    countBackwards = true;
  }
  return group->wayPoint(next);
}

// --- orders from the player ---

void AI::playVoice(const std::string& clip) {
  AudioSource* voice = vocalFx.get();
  // An empty name is silent, so an order with only one of its two clips set may play nothing.
  if (!voice || clip.empty()) return;
  voice->clip = clip;
  voice->pitch = random().range(0.94f, 1.f);
  voice->spatialBlend = 1;
  voice->playOneShot(clip);
}

// One use does two things. More than 0.5 s after the last accepted order it toggles follow and
// stay; uses in quick succession are counted towards the joke instead. Uses at 10.0 and 10.3 s
// give one toggle and a jokeCount of 2; the next at 10.9 s toggles again and resets the count, as
// 10.9 is past 10.3 + 0.5. With jokeActivate at 33 the 34th quick use plays the joke.
void AI::CommandNPC() {
  if (factionNum != 1 || !followOnUse) return;
  const float t = now();
  const bool jokeIsPlaying =
      !jokeFx.empty() && !(jokePlaying + AudioService::clipLengthIn(world(), jokeFx) < t);

  if (t > commandedTime + 0.5f) {
    orderedMove = false;
    cancelRotate = false;
    commandedTime = t;
    if (!strikeInProgress() && !turning) {
      if (SceneObject* player = playerObj.get()) startTurn(player->placement().position(), 10.f, 2.f, false);
    }
    const bool pickFirst = random().value() > 0.5f;
    if (followPlayer) {
      if ((!stayFx1.empty() || !stayFx2.empty()) && !jokeIsPlaying) playVoice(pickFirst ? stayFx1 : stayFx2);
      // Told to stay, the NPC makes the spot it stands on its new home.
      startPosition = position();
      followPlayer = false;
      decide("order", "told to stay");
    } else {
      if ((!followFx1.empty() || !followFx2.empty()) && !jokeIsPlaying)
        playVoice(pickFirst ? followFx1 : followFx2);
      followPlayer = true;
      decide("order", "told to follow");
    }
  }

  if (jokeFx.empty()) return;
  if (jokeCount == 0) talkedTime = t;
  if (t < talkedTime + 0.5f) {
    talkedTime = t;
    ++jokeCount;
    if (jokeCount <= jokeActivate) return;
    if (!jokeFx2.empty())
      playVoice(random().value() > 0.5f ? jokeFx : jokeFx2);
    else
      playVoice(jokeFx);
    jokePlaying = t;
  }
  jokeCount = 0;
}

// Only records the order: the point becomes the new home, and no agent is steered here. The
// parameter hides the member function position() in this body.
void AI::GoToPosition(glm::vec3 position, bool runToPos) {
  startPosition = position;
  orderedMove = runToPos;
  cancelRotate = true;
  decide("order", "sent to ({:.1f}, {:.1f}, {:.1f})", position.x, position.y, position.z);
}

void AI::ChangeFaction(int factionChange) {
  const bool had = static_cast<bool>(target);
  // Read before the reset, since targetName looks at the target that is about to be dropped.
  const char* who = targetName();
  target.reset();
  if (had) decide("drop", "{}: faction changed to {}", who, factionChange);
  factionNum = factionChange;
}

// Ends a turn still under way first, so two turns do not pull the NPC in different directions and
// the latest one wins.
void AI::startTurn(glm::vec3 towards, float rotationSpeed, float turnTimer, bool attacking) {
  stopRoutine("RotateTowards");
  startRoutine("RotateTowards", RotateTowards(towards, rotationSpeed, turnTimer, attacking));
}

// --- contact with a breakable prop ---

void AI::onTriggerEnter(CollisionShape& other) {
  if (!granny) return;
  SceneObject& prop = other.object();
  if (!prop.compareTag(tags::Untagged) || !propIsBreakable(prop)) return;
  target = &prop;
  // A prop has no brain; a link left from an earlier target would make targetIsEnabledNpc answer
  // for the wrong object.
  TargetAIComponent.reset();
  const glm::vec3 aim = prop.placement().position() + prop.placement().up() * targetEyeHeight;
  lastVisibleTargetPosition = aim;
  glm::vec3 flat = aim - position();
  // Height is removed so that she turns without tilting. A prop straight above or below leaves a
  // zero vector, which cannot be normalized, hence the test before the turn.
  flat.y = 0;
  if (glm::dot(flat, flat) > 0) object().placement().setRotation(lookRotation(glm::normalize(flat)));
  decide("target", "prop contact: {}", prop.name());
  startRoutine("Shoot", Shoot());
}

// --- player helpers ---

bool AI::playerHasBody() const {
  const FPSRigidBodyWalker* walker = FPSWalker.get();
  return walker && walker->capsule;
}

float AI::playerBodyHeight() const {
  const FPSRigidBodyWalker* walker = FPSWalker.get();
  const CapsuleShape* body = walker ? walker->capsule.get() : nullptr;
  return body ? body->scaledHeight() : 0.f;
}

void AI::targetPlayer() {
  target = playerObj;
  // A body 2 m high gives 0.5 m above the player's origin; without a body it is 0.
  targetEyeHeight = 0.25f * playerBodyHeight();
}

bool AI::targetIsPlayer() const {
  // The first test matters when both references are empty, as two empty ones could compare equal.
  return target && target == playerObj;
}

bool AI::targetIsLeanObject() const {
  const FPSRigidBodyWalker* walker = FPSWalker.get();
  return target && walker && walker->leanObj && target == walker->leanObj;
}

bool AI::targetIsEnabledNpc() const {
  const AI* other = TargetAIComponent.get();
  return other && other->isActiveAndEnabled();
}

const char* AI::targetName() const {
  const SceneObject* t = target.get();
  // The text belongs to the target object, so use it at once and do not store it.
  return t ? t->name().c_str() : "nothing";
}

void AI::pathCorners(std::vector<glm::vec3>& out) const {
  // Emptied even without a path, so a reused vector does not show old corners.
  out.clear();
  const NavAgent* a = agent.get();
  if (a && a->hasPath()) a->pathCorners(out);
}

}  // namespace sd
