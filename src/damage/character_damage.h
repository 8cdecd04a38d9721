#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"

namespace sd {

class AI;
class PhysicsBody;
class RemoveBody;

// The health of an NPC and the one place where it takes damage and dies. Hits come from its hit zones
// (LocationDamage), from the player's weapons, arrows and explosives, and from other NPCs' weapons. A lethal
// hit pays the mode's kill reward into "GoldLevel", takes the NPC out of its registry and spawn point and
// turns it into a corpse: a ragdoll when the NPC is built of two or more physics bodies (the bodies go over
// to the physics on the next frame), otherwise a copy of `deadReplacement` that takes over the pose.
//
// Units: health points; seconds of game time; world units (metres).
class CharacterDamage : public Component {
 public:
  static void describe(TypeInfo<CharacterDamage>& t);

  // Class-wide: nothing in the game reads it; the body-removal component keeps its own stay time.
  static inline float bodyStayTime = 15.f;

  Ref<AI> AIComponent;                   // the brain; taken from the same object at enable when unset
  Ref<RemoveBody> RemoveBodyComponent;   // on this object; after a replacement death, the one on the corpse
  float hitPoints = 100.f;               // current health
  float initialHitPoints = 100.f;        // health at enable; hostile and hunter NPCs take the difficulty's
  Ref<SceneObject> gunItem;              // template of the pickup dropped when the ragdoll takes over
  Ref<SceneObject> gunObj;               // the gun model the NPC holds
  Ref<SceneObject> gunInst;              // the dropped copy of gunItem
  bool jumping1 = false;                 // while set the strike does not cross-fade to "shoot"
  float sloMoKillChance = 0.2f;          // chance of slow motion on a ragdoll kill by the player or a blast
  std::vector<Ref<PhysicsBody>> bodies;  // every body on the NPC and its active children, found at enable
  bool ragdollActive = false;            // died as a ragdoll; never cleared
  bool ragdollState = false;             // the pose last applied by the frame switch: true = animated
  bool down = false;                     // knocked down: no movement, turns or strikes
  bool fall = false;                     // while set every hit is ignored
  bool crawling = false;                 // a crawling NPC ("crawling" and "crawlingattack" clips)
  bool die = false;                      // died as a ragdoll (faction above 1), or the kid's death
  Ref<SceneObject> deadReplacement;      // corpse template for a death without ragdoll
  Ref<SceneObject> dead;                 // the corpse made from deadReplacement
  std::string dieSound;                  // death sound; with `robot` it selects the robot death
  bool notParent = false;                // a replacement death destroys the parent instead of this object
  bool removeBody = false;               // enable the body-removal component at death
  float gunStayTime = -1.f;              // seconds a dropped gun stays; 0 or less keeps it
  bool robot = false;                    // robot health and death rules
  glm::vec3 attackerPos2{0.f};           // attacker position of the last hit
  glm::vec3 attackDir2{0.f};             // attack direction of the last hit
  Ref<SceneObject> myTransform;          // own object, taken at enable
  bool explosionCheck = false;           // the last hit came from an explosion
  int raymask = 8192;                    // layers of the corpse-push sphere cast: hit zones (13) only
  Ref<SceneObject> exploder;             // carries an explosive that a robot death detonates

  // Declared for the level editor; nothing in the game reads them.
  float attackForce = 2.75f;
  Ref<SceneObject> Score, Blood, Headshot, Headshotcheck;
  float sloMoDeathChance = 0.f;
  bool sloMoBackstab = true;
  float sloMoDeathTime = 0.9f;
  float sloMoBackstabTime = 0.9f;

  void onEnable() override;
  void onFrame() override;

  // One hit. `attacker` is the player for the player's hits and the attacking NPC otherwise; `hitBody` and
  // `bodyForce` reach the ragdoll death but add no impulse.
  void ApplyDamage(float damage, const glm::vec3& attackDir, const glm::vec3& attackerPos,
                   Ref<SceneObject> attacker, bool isPlayer, bool isExplosion, Ref<PhysicsBody> hitBody = {},
                   float bodyForce = 0.f);
  // Death by replacement, or in place without a corpse template.
  void Die();
  // Death as a ragdoll; the frame switch hands the bodies to the physics on the next frame.
  void RagDollDie(Ref<PhysicsBody> hitBody, float bodyForce);
  // `dst` takes the pose of `src`, then each child of `dst` that has a namesake among the children of `src`.
  static void CopyTransformsRecurse(SceneObject& src, SceneObject& dst);

  Routine delaysound();
  Routine delayrobotdead();

 private:
  // The script form of the class-wide pose copy.
  void copyTransformsOperation(Ref<SceneObject> src, Ref<SceneObject> dst);

  void applyDifficultyHealth();
  void payKillReward(bool byPlayer);
  void unregisterFromManagers();
  void releaseStuckArrows();
  void pushCorpse();
  void poseAnimated();
  void handOverToPhysics();
};

}  // namespace sd
