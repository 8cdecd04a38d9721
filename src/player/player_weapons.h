#pragma once

#include <vector>

#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"
#include "player/weapon_behavior.h"

namespace sd {

class FPSPlayer;
class InputControl;

// The player's weapon set. `weaponOrder` lists the weapon objects by weapon number (the shop's "Weapon"
// values index it); the current one is the only weapon object shown. Only owned weapons can be selected.
class PlayerWeapons : public Component {
 public:
  static void describe(TypeInfo<PlayerWeapons>& t);

  std::vector<Ref<SceneObject>> weaponOrder;
  int currentWeapon = 0;  // index into weaponOrder
  int firstWeapon = 0;    // preferred weapon at level start, if owned
  Ref<WeaponBehavior> CurrentWeaponBehaviorComponent;
  Ref<FPSPlayer> FPSPlayerComponent;
  Ref<InputControl> InputComponent;

  void onStart() override;
  void onFrame() override;

  // Selects the weapon at that index when it is owned; false (and nothing changes) otherwise.
  bool SelectWeapon(int index);
  void SelectNext();
  void SelectPrevious();
  void Fire();
  void Reload();

  WeaponBehavior* weaponAt(int index) const;

 private:
  void step(int direction);
};

}  // namespace sd
