#pragma once

#include <string>

#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"

namespace sd {

// A weapon lying on the ground, like the gun a dead NPC drops. The use action picks it up ("PickUpItem"):
// the player gets the weapon and `ammoAmount` rounds for it, and the pickup goes away. A dropped gun can
// remove itself after a while (DestroyWeapon).
class WeaponPickup : public Component {
 public:
  static void describe(TypeInfo<WeaponPickup>& t);

  int weaponNumber = 0;     // index of the weapon in the player's weapon order
  int ammoAmount = 30;      // rounds given with it
  bool removeOnUse = true;  // the pickup goes away once taken

  // The use action: gives the weapon and its rounds to the player reached through the main camera.
  void PickUpItem();
  // Removes the pickup `waitTime` seconds from now, unless it has been taken before.
  Routine DestroyWeapon(float waitTime);
};

}  // namespace sd
