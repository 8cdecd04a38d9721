#include "player/weapon_behavior.h"

#include <algorithm>

#include "engine/world.h"

namespace sd {

SD_REGISTER_COMPONENT(WeaponBehavior);

void WeaponBehavior::describe(TypeInfo<WeaponBehavior>& t) {
  t.field("haveWeapon", &WeaponBehavior::haveWeapon)
      .field("ammo", &WeaponBehavior::ammo)
      .field("bulletsPerClip", &WeaponBehavior::bulletsPerClip)
      .field("bulletsLeft", &WeaponBehavior::bulletsLeft)
      .field("damage", &WeaponBehavior::damage)
      .field("fireRate", &WeaponBehavior::fireRate)
      .field("shootStartTime", &WeaponBehavior::shootStartTime)
      .field("silentShots", &WeaponBehavior::silentShots)
      .field("meleeSwingDelay", &WeaponBehavior::meleeSwingDelay)
      .field("meleeActive", &WeaponBehavior::meleeActive)
      .field("shotsFired", &WeaponBehavior::shotsFired)
      .op("Fire", &WeaponBehavior::Fire)
      .op("Reload", &WeaponBehavior::Reload);
}

void WeaponBehavior::onEnable() {
  // The loadout and the pop-ups change `ammo` behind the weapon's back: loaded rounds are never more than
  // that.
  if (bulletsLeft > ammo) bulletsLeft = ammo;
  if (bulletsLeft < 0) bulletsLeft = 0;
}

void WeaponBehavior::onFrame() {
  if (meleeActive && static_cast<float>(time().time()) >= shootStartTime + meleeSwingDelay)
    meleeActive = false;
}

bool WeaponBehavior::Fire() {
  if (!haveWeapon) return false;
  const float now = static_cast<float>(time().time());
  if (now < shootStartTime + (isMelee() ? std::max(fireRate, meleeSwingDelay) : fireRate)) return false;
  if (isMelee()) {
    meleeActive = true;
  } else {
    if (bulletsLeft <= 0 && !Reload()) return false;
    --bulletsLeft;
    --ammo;
  }
  shootStartTime = now;
  ++shotsFired;
  return true;
}

bool WeaponBehavior::Reload() {
  if (isMelee() || ammo <= 0) return false;
  const int load = std::min(bulletsPerClip, ammo);
  if (load <= bulletsLeft) return false;
  bulletsLeft = load;
  return true;
}

}  // namespace sd
