#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"

namespace sd {

// One weapon of the player: its stock (rounds carried and loaded), its timing and how it hits. What
// kind of weapon it is follows from its values:
//   - a melee weapon (`meleeSwingDelay` > 0: knife, katana, shield, bat) swings and spends nothing;
//   - a thrown weapon (`thrown`: grenades) cooks while fire is held and leaves the hand on release;
//   - a launcher (`projectile` set: bow, rocket launcher) sends a copy of that template off;
//   - anything else is a gun that casts `pellets` rays from the view centre within `spread`.
// Guns spend a round of `ammo` per shot, which is every round carried, the loaded ones (`bulletsLeft`)
// included. The player's weapon set (`PlayerWeapons`) reads the input and does the aiming and the
// hitting; this component keeps the stock, the timing and the look of the weapon on screen (its
// kick, swing and muzzle flash).
class WeaponBehavior : public Component {
 public:
  static void describe(TypeInfo<WeaponBehavior>& t);

  bool haveWeapon = false;         // owned; only owned weapons can be selected
  int ammo = 0;                    // rounds carried
  int bulletsPerClip = 10;         // rounds a reload puts in the weapon
  int bulletsLeft = 0;             // loaded rounds, never more than `ammo`
  int damage = 10;                 // damage per hit (per pellet)
  float fireRate = 0.25f;          // seconds between shots
  float shootStartTime = -1000.f;  // game time of the last shot or swing; long ago: NPCs hear nothing yet
  bool silentShots = false;        // silenced: NPCs do not hear it
  float meleeSwingDelay = 0.f;     // > 0 for melee weapons: seconds a swing lasts
  bool meleeActive = false;        // a swing is under way
  int shotsFired = 0;              // shots and swings made with this weapon in this level

  // --- how it shoots ---
  bool automatic = false;   // keeps firing while fire is held; otherwise one shot per press
  int pellets = 1;          // rays per shot (a shotgun fires a spread of pellets)
  float spread = 1.5f;      // degrees: largest angle of a ray off the view centre, hip fire
  float zoomSpread = 0.3f;  // the same while zoomed
  float range = 250.f;      // metres a ray reaches
  float force = 3.f;        // push per hit on a free body, newton-seconds
  float recoil = 1.2f;      // degrees the view kicks up per shot
  float reloadTime = 1.5f;  // seconds a reload takes
  float zoomFov = 0.f;      // degrees of view while zoomed; 0: no zoom (melee weapons block instead)
  float spinUpTime = 0.f;   // seconds fire must be held before the first shot (the minigun)
  // --- melee ---
  float meleeReach = 2.f;      // metres in front of the eye a swing reaches
  float meleeArc = 60.f;       // degrees the swing sweeps across the view
  float meleeHitTime = 0.15f;  // seconds into the swing when the blow lands
  float blockFactor = 0.5f;    // share of damage taken while blocking with it (melee weapons only)
  // --- launchers and thrown weapons ---
  Ref<SceneObject> projectile;   // template of the arrow, rocket or grenade
  float projectileSpeed = 60.f;  // metres per second at full draw or full throw
  float drawTime = 0.f;          // seconds to draw a bow fully; a quicker release shoots weaker
  bool thrown = false;           // a grenade: cooks while fire is held, thrown on release
  float fuseTime = 3.5f;         // seconds from pulling the pin to the blast
  // --- looks ---
  Ref<SceneObject> muzzleFlash;  // shown for a moment after each shot
  float kick = 0.06f;            // metres the model jumps back per shot
  // --- sound ---
  std::string fireSound;    // clip played at each shot, swing, release or throw; empty: silent
  float fireVolume = 0.9f;  // its volume (0 to 1), heard in the player's head, not from a place
  // --- state ---
  bool reloading = false;
  float reloadEndTime = 0.f;  // game time a running reload ends
  bool blocking = false;      // held up against blows (melee weapons while aim is held)

  void onStart() override;
  void onEnable() override;
  void onDisable() override;
  void onFrame() override;

  bool isMelee() const { return meleeSwingDelay > 0.f; }
  bool isThrown() const { return thrown; }
  bool isLauncher() const { return !isMelee() && !thrown && projectile; }
  // One shot or swing if the weapon is ready; false when it is not (still cycling, reloading, empty,
  // not owned). It spends the round and starts the weapon's look; the caller does the hitting.
  bool Fire();
  // Starts a reload from the rounds carried; false when there is nothing to load or it is under way.
  bool Reload();
  // Ready for a shot or swing now.
  bool ready() const;

 private:
  void finishReload();
  void playFireSound();
  glm::vec3 restPosition_{0.f};
  glm::quat restRotation_{1.f, 0.f, 0.f, 0.f};
  bool restKnown_ = false;
};

}  // namespace sd
