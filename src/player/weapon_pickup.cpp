#include "player/weapon_pickup.h"

#include "engine/world.h"
#include "player/camera_control.h"
#include "player/fps_player.h"
#include "player/player_weapons.h"
#include "player/weapon_behavior.h"

namespace sd {

SD_REGISTER_COMPONENT(WeaponPickup);

void WeaponPickup::describe(TypeInfo<WeaponPickup>& t) {
  t.field("weaponNumber", &WeaponPickup::weaponNumber)
      .field("ammoAmount", &WeaponPickup::ammoAmount)
      .field("removeOnUse", &WeaponPickup::removeOnUse)
      .op("PickUpItem", &WeaponPickup::PickUpItem)
      .op("DestroyWeapon", &WeaponPickup::DestroyWeapon);
}

void WeaponPickup::PickUpItem() {
  FPSPlayer* player = CameraControl::mainPlayer(world());
  PlayerWeapons* weapons = player ? player->PlayerWeaponsComponent.get() : nullptr;
  WeaponBehavior* weapon = weapons ? weapons->weaponAt(weaponNumber) : nullptr;
  if (!weapon) return;  // a pickup for a weapon this player's set does not have stays where it is
  const bool had = weapon->haveWeapon;
  weapon->haveWeapon = true;
  // Rounds add up; a count pushed past the integer range by repeated pickups stays at the top.
  const long long sum = static_cast<long long>(weapon->ammo) + (ammoAmount > 0 ? ammoAmount : 0);
  weapon->ammo = sum > 2147483647LL ? 2147483647 : static_cast<int>(sum);
  if (!had) weapons->SelectWeapon(weaponNumber);
  if (removeOnUse) world().destroy(object());
}

Routine WeaponPickup::DestroyWeapon(float waitTime) {
  co_await seconds(waitTime);
  world().destroy(object());
}

}  // namespace sd
