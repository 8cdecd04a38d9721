#pragma once

#include "engine/component.h"
#include "engine/type_registry.h"

namespace sd {

// One weapon of the player. Guns spend a round of `ammo` per shot, which is every round carried, the
// loaded ones (`bulletsLeft`) included; melee weapons (`meleeSwingDelay` > 0) swing and spend nothing.
// Hits on targets arrive with the weapon impacts; a shot records its time for the NPCs' hearing.
class WeaponBehavior : public Component {
 public:
  static void describe(TypeInfo<WeaponBehavior>& t);

  bool haveWeapon = false;       // owned; only owned weapons can be selected
  int ammo = 0;                  // rounds carried
  int bulletsPerClip = 10;       // rounds a reload puts in the weapon
  int bulletsLeft = 0;           // loaded rounds, never more than `ammo`
  int damage = 10;               // damage per hit
  float fireRate = 0.25f;        // seconds between shots
  float shootStartTime = -0.5f;  // game time of the last shot
  bool silentShots = false;      // silenced: NPCs do not hear it
  float meleeSwingDelay = 0.f;   // > 0 for melee weapons: seconds a swing lasts
  bool meleeActive = false;      // a swing is under way
  int shotsFired = 0;            // shots and swings made with this weapon in this level

  void onEnable() override;
  void onFrame() override;

  bool isMelee() const { return meleeSwingDelay > 0.f; }
  // One shot or swing if the weapon is ready; false when it is not (still cycling, empty, not owned).
  bool Fire();
  // Loads from the rounds carried; false when there is nothing to load.
  bool Reload();
};

}  // namespace sd
