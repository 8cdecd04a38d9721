#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/physics/ray_hit.h"
#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"
#include "npc/decision_record.h"

namespace sd {

class AnimationPlayer;
class AudioSource;
class CharacterDamage;
class CollisionShape;
class FPSRigidBodyWalker;
class NavAgent;
class NPCAttack;
class NPCRegistry;
class NPCSpawner;
class PhysicsWorld;
class PlayerWeapons;
class StateAnimator;
class WaypointGroup;
class WeaponBehavior;

// The brain of one NPC (zombie, robot, alien, granny, swat, scenario character, the golf cart). It sits
// beside the NPC's health (CharacterDamage), weapon (NPCAttack), a NavAgent and either an AnimationPlayer
// of named clips or a StateAnimator of bool parameters on `objectWithAnims`.
//
// Its behaviour is a set of timed routines: one main routine drives the NPC at a time (StandWatch, Patrol
// or AttackTarget, the attack nested inside the other two), with a strike (Shoot) and a turn
// (RotateTowards, started and stopped by that name) under the attack; PlayFootSteps, UpdateModelYaw and
// lifebar run beside them. Senses and target choice run only inside the main routines' 0.3 s ticks.
//
// Units: game seconds, metres, metres per second, degrees. Times stored in fields are game time
// (Time::time) as float. Factions: 1 friendly to the player, 2 hostile, 3 hunter.
//
// The code is split by concern: ai.cpp (set-up, placement, movement, commands), ai_routines.cpp (the
// timed routines), ai_senses.cpp (sight, hearing, search).
class AI : public Component {
 public:
  static void describe(TypeInfo<AI>& t);

  // --- configuration: movement and animation ---
  float walkSpeed = 1.f;  // raised by the level number at every enable (not for granny, brian, swat)
  float runSpeed = 6.f;
  float walkAnimSpeed = 1.f, runAnimSpeed = 1.f, shootAnimSpeed = 1.f;  // clip playback speeds
  bool useStateAnimator = false;
  Ref<SceneObject> objectWithAnims;      // the model child with the animation component; self when unset
  float idleYaw = 0.f, movingYaw = 0.f;  // local yaw of objectWithAnims standing / moving
  float pickNextDestDist = 2.5f;         // arrival distance for waypoints, home and the player
  float randomSpawnChance = 1.f;         // [0, 1]: chance the NPC stays in the level when it starts

  // --- configuration: behaviour ---
  int factionNum = 1;
  bool huntPlayer = false;
  bool standWatch = false;
  Ref<WaypointGroup> waypointGroup;
  int firstWaypoint = 1;  // 1-based
  bool patrolOnce = false;
  bool walkOnPatrol = true;
  bool followOnUse = false;
  bool followPlayer = false;
  bool leadPlayer = false;
  bool followed = false;  // a lead chain has sent the NPC on and it has not arrived yet
  bool ignoreFriendlyFire = false;

  // --- configuration: senses and attack timing ---
  float eyeHeight = 0.4f;
  float attackRange = 30.f;  // sight and target search; 5 for hunters
  float listenRange = 30.f;
  float shootRange = 15.f;
  float sneakRangeMod = 0.4f;  // player-detection factor while crouched (× 0.75 more when prone)
  float shootAngle = 3.f;      // degrees
  float delayShootTime = 0.35f;
  float shotDuration = 0.f;
  float randShotDelay = 0.75f;
  bool cancelAttackTaunt = false;
  int searchMask = 0;  // layer mask of the sight casts; set to the sight mask at every enable

  // --- configuration: sounds (clip names) ---
  float vocalVol = 0.7f;
  std::vector<std::string> alertSnds;
  float alertVol = 0.7f;
  std::vector<std::string> footSteps;
  float footStepVol = 0.5f;
  float walkStepTime = 1.f, runStepTime = 1.f;
  std::string stayFx1, stayFx2, followFx1, followFx2, moveToFx1, moveToFx2, jokeFx, jokeFx2;
  int jokeActivate = 33;

  // --- configuration: kind and extras ---
  bool robot = false, alien = false, granny = false, brian = false, golfcar = false, swat = false;
  Ref<SceneObject> newspaper;  // destroyed when the NPC is enabled
  bool drawDebugGizmos = false;

  // --- runtime state ---
  bool spawned = false;
  float spawnTime = 0.f;  // last placement; senses stay off for 1 s after it
  glm::vec3 startPosition{0.f};
  Ref<SceneObject> myTransform;
  glm::vec3 upVec{0.f, 1.f, 0.f};
  Ref<SceneObject> playerObj, playerTransform;
  Ref<FPSRigidBodyWalker> FPSWalker;
  Ref<PlayerWeapons> PlayerWeaponsComponent;
  Ref<WeaponBehavior> WeaponBehaviorComponent;
  Ref<NPCAttack> NPCAttackComponent;
  Ref<CharacterDamage> CharacterDamageComponent;
  Ref<NPCSpawner> NPCSpawnerComponent;
  Ref<NPCRegistry> NPCRegistryComponent;
  Ref<SceneObject> NPCMgrObj;
  Ref<NavAgent> agent;
  std::vector<Ref<CollisionShape>> colliders;
  bool collisionState = false;
  Ref<AnimationPlayer> AnimationComponent;
  Ref<StateAnimator> AnimatorComponent;
  float speedAmt = 1.f;
  float lastRunTime = 0.f;
  float stepInterval = -1.f;  // seconds between footsteps; -1 standing
  float yawAmt = 0.f;
  Ref<SceneObject> curWayPoint;
  bool countBackwards = false;
  bool orderedMove = false;
  float commandedTime = 0.f, talkedTime = 0.f;
  int jokeCount = 0;
  float jokePlaying = 0.f;
  bool alertTaunt = false;
  float lastTauntTime = 0.f;
  Ref<AudioSource> vocalFx, footstepsFx;
  Ref<SceneObject> target;  // the player, its lean object, another NPC or a breakable prop; empty idle
  Ref<AI> TargetAIComponent;
  float targetEyeHeight = 0.f;
  glm::vec3 targetPos{0.f};
  float targetDistance = 0.f;
  glm::vec3 targetDirection{0.f};
  std::vector<glm::vec3> hits;  // points of the last sight cast's hits, in cast order
  bool sightBlocked = false, playerIsBehind = false;
  Ref<SceneObject> attackHit;  // what the last sight cast hit of the target
  bool targetVisible = false;
  bool pursueTarget = false;
  glm::vec3 lastVisibleTargetPosition{0.f};
  float attackRangeAmt = 30.f;
  float timeout = 0.f;
  bool heardPlayer = false, heardTarget = false;
  bool damaged = false;
  bool playerAttacked = false;
  float attackedTime = -16.f;
  float attackTime = -16.f;  // end of the current attack: strike time + 2
  bool attackFinished = true;
  bool turning = false, cancelRotate = false;
  Ref<SceneObject> lifebarobj;

  // --- operations ---
  void SpawnNPC();
  void CommandNPC();
  void GoToPosition(glm::vec3 position, bool runToPos);
  void ChangeFaction(int factionChange);
  void CanSeeTarget();
  void SearchTarget();
  void TravelToPoint(glm::vec3 position);
  void SetSpeed(float speed);
  // The next waypoint of a route walked forth and back; 0-based numbers, for routes of 2 or more.
  Ref<SceneObject> PickNextWaypoint(Ref<SceneObject> currentWaypoint, int curWaypointNumber);

  // --- timed routines (each is started under its own name) ---
  Routine StandWatch();
  Routine Patrol();
  Routine AttackTarget();
  Routine Shoot();
  Routine RotateTowards(glm::vec3 position, float rotationSpeed, float turnTimer, bool attacking);
  Routine PlayFootSteps();
  Routine UpdateModelYaw();
  Routine lifebar();

  // --- what the report and the debug view read ---
  const DecisionRecord& decisions() const { return decisions_; }
  // The main routine driving the NPC now: "watch", "patrol", "attack", "strike" or "" before placement.
  const char* currentRoutine() const { return currentRoutine_; }
  const char* lastReason() const { return decisions_.empty() ? "" : decisions_.last().reason; }
  struct SightLine {
    glm::vec3 from{0.f}, to{0.f};
    bool blocked = false;
    bool valid = false;  // a sight test has run
  };
  const SightLine& lastSightLine() const { return sightLine_; }
  // Corners of the agent's current path, nearest first (empty without a path).
  void pathCorners(std::vector<glm::vec3>& out) const;
  // The line a debug view draws now: from the eye to `lastVisibleTargetPosition`, blocked when a line
  // cast between the two meets anything but the NPC itself and its target. Casts on every call: for
  // debug views only, never for behaviour.
  SightLine debugSightLine();

  // --- engine hooks ---
  void onEnable() override;
  void onStart() override;
  void onTriggerEnter(CollisionShape& other) override;

 private:
  float now() const;
  glm::vec3 position() const;
  glm::vec3 eyePosition() const;
  bool isHunter() const { return huntPlayer; }
  bool strikeInProgress() const { return !attackFinished; }
  // What the brain reads of its health and weapon (ai_health.cpp).
  void linkOwnComponents();
  bool npcDown() const;
  bool npcCrawling() const;
  bool npcJumping() const;
  void fireWeapon();
  // hitPoints / initialHitPoints of the NPC's health; false without a health component.
  bool healthShare(float& share, bool& dead) const;
  static bool propIsBreakable(const SceneObject& prop);
  float playerBodyHeight() const;
  bool playerHasBody() const;
  bool targetIsPlayer() const;
  bool targetIsLeanObject() const;
  bool targetIsEnabledNpc() const;
  void targetPlayer();
  void linkPlayer();
  void startIdle();
  void stand();
  void playVoice(const std::string& clip);
  void setAnimatorBool(const char* name, bool value);
  void setExtraAnimatorBool(const char* name, bool value);
  void lookAround();
  void updateSightRange();
  void ignorePlayerOnce();
  bool engaged() const;
  const char* engagementReason() const;
  void chooseTarget();
  bool recovering() const;
  void followThePlayer();
  // Steps of one attack pass (AttackTarget reads as their outline).
  void playAlert();
  bool chaseOrDrop(float d);  // false: the target is out of range and dropped
  void updateAimPoint();
  bool faceVisibleTarget(float d);  // true: close enough and facing it to strike
  bool searchOrGiveUp();            // false: the search timed out and the target is dropped
  void enterRoutine(const char* routine, const char* why);
  // Seconds a main routine waits after a pass: one tick, except that the first wait after a placement
  // is shortened to this NPC's own share of a tick, so a crowd placed in one frame looks around on
  // different frames instead of all on one. That first wait starts with one frame (nextFrame) before
  // this is asked; the answer is what is left of it.
  float tickWait();
  void startTurn(glm::vec3 towards, float rotationSpeed, float turnTimer, bool attacking);
  const char* targetName() const;

  // Records a decision now; the target it leaves is taken as known, so a later change by someone else
  // (a hit turning the NPC on its attacker) is told apart at the next tick.
  template <class... Args>
  void decide(const char* event, fmt::format_string<Args...> reason, Args&&... args) {
    decisions_.add(now(), event, reason, std::forward<Args>(args)...);
    notedTarget_ = target;
  }
  void noteOutsideTargetChange();

  DecisionRecord decisions_;
  Ref<SceneObject> notedTarget_;
  float notedAttackedTime_ = -16.f;
  const char* currentRoutine_ = "";
  bool tickPhased_ = false;  // the first wait after the last placement has been taken
  SightLine sightLine_;
  Ref<StateAnimator> extraAnimator_;  // a state animator on the NPC object itself, driven beside clips
  std::vector<RayHit> castHits_;      // reused by every sight cast
  // The world's physics: a service, as long-lived as the world; looked up at enable, or once it exists.
  PhysicsWorld* physicsWorld();
  PhysicsWorld* physics_ = nullptr;
  // The model's yaw as last turned and the rotation that gave: a standing model is not turned again
  // (nor its angle rebuilt) while nothing has moved it.
  float modelYawSet_ = 0.f;
  glm::quat modelRotationSet_{0.f, 0.f, 0.f, 0.f};
};

}  // namespace sd
