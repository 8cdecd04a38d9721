#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/ray_hit.h"
#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"

namespace sd {

class AI;
class AudioSource;
class FPSRigidBodyWalker;
class MeshView;

// An NPC's weapon, claws and bites included. A strike of the brain calls Fire(): one shot, a ray from the
// NPC's eye to the last place it saw its target, with spread, whose first hit that is not the NPC itself
// takes the damage through the handler its layer calls for (player 20/11, hit zones 13, props 0). A burst
// keeps firing one shot per `fireRate` while the target stays the player or an NPC with a working brain.
// Robot, granny and swat NPCs, and friendly ones that name one, play `firesnd` with each shot;
// `muzzleFlash` shows for a third of `fireRate`.
//
// Units: health points; seconds of game time; world units (metres).
class NPCAttack : public Component {
 public:
  static void describe(TypeInfo<NPCAttack>& t);

  // --- configuration ---
  float damage = 10.f;            // each hit deals a random amount in [damage, 2 × damage]
  float inaccuracy = 0.5f;        // largest random offset per axis added to the aim point
  float force = 20.f;             // push given to a physics body that is hit
  float fireRate = 0.097f;        // least seconds between two shots of a burst
  int burstShots = 0;             // shots per burst, the first included (0 or 1: one shot)
  int randomShots = 0;            // a burst gets 0 .. randomShots - 1 extra shots
  bool isMeleeAttack = false;     // passed to the player's damage handler
  Ref<MeshView> muzzleFlash;      // the flash's renderer, shown right after each shot
  std::string firesnd;            // weapon sound (robot, granny, swat and friendly NPCs)
  float fireFxRandPitch = 0.86f;  // lowest random pitch of the weapon sound; the highest is 1

  // --- state ---
  Ref<AI> AIComponent;
  Ref<FPSRigidBodyWalker> FPSWalker;
  Ref<SceneObject> playerObj;
  Ref<SceneObject> myTransform;
  Ref<AudioSource> aSource;  // the first audio source on the NPC
  Ref<SceneObject> muzzleFlashTransform;
  float shootStartTime = 0.f;   // game time of the last shot; -2 × fireRate at enable
  bool shooting = false;        // a shot was fired less than fireRate ago
  bool doneShooting = true;     // no burst is running
  int shotsFired = 0;           // shots of the current burst
  int randShotsAmt = 0;         // extra shots drawn for the current burst
  bool randBurstState = false;  // drawn already
  bool mFlashState = false;     // a flash is due
  glm::vec3 targetPos{0.f}, rayOrigin{0.f},
      targetDir{0.f};        // the last shot's aim point, ray start, direction
  std::vector<RayHit> hits;  // the last shot's ray hits (valid during the frame of the shot)
  bool hitObject = false;    // the last shot hit something
  float damageAmt = 0.f;     // the last shot's damage

  void onEnable() override;
  void onFrame() override;
  void onLateFrame() override;

  // One shot unless the NPC is down or the last shot is too recent; starts a burst.
  void Fire();
  // One hit: aim, cast, push, damage, sound.
  void FireOneShot();

 private:
  bool targetKeepsBurst() const;
  const RayHit* firstHitNotSelf() const;
  void damageHit(const RayHit& hit);
  void playWeaponSound(bool randomPitch);
  double now() const;
};

}  // namespace sd
