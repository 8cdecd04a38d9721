#include "player/player_weapons.h"

#include "engine/world.h"
#include "player/fps_player.h"
#include "player/input_control.h"

namespace sd {

SD_REGISTER_COMPONENT(PlayerWeapons);

void PlayerWeapons::describe(TypeInfo<PlayerWeapons>& t) {
  t.field("weaponOrder", &PlayerWeapons::weaponOrder)
      .field("currentWeapon", &PlayerWeapons::currentWeapon)
      .field("firstWeapon", &PlayerWeapons::firstWeapon)
      .field("CurrentWeaponBehaviorComponent", &PlayerWeapons::CurrentWeaponBehaviorComponent)
      .field("FPSPlayerComponent", &PlayerWeapons::FPSPlayerComponent)
      .field("InputComponent", &PlayerWeapons::InputComponent)
      .op("SelectWeapon", &PlayerWeapons::SelectWeapon)
      .op("SelectNext", &PlayerWeapons::SelectNext)
      .op("SelectPrevious", &PlayerWeapons::SelectPrevious)
      .op("Fire", &PlayerWeapons::Fire)
      .op("Reload", &PlayerWeapons::Reload);
}

WeaponBehavior* PlayerWeapons::weaponAt(int index) const {
  if (index < 0 || index >= static_cast<int>(weaponOrder.size())) return nullptr;
  SceneObject* o = weaponOrder[static_cast<std::size_t>(index)].get();
  return o ? o->get<WeaponBehavior>() : nullptr;
}

// Runs after the referee's loadout (which happens as the scene loads), so ownership is final here.
void PlayerWeapons::onStart() {
  if (!FPSPlayerComponent) FPSPlayerComponent = object().getInParent<FPSPlayer>();
  if (!InputComponent) InputComponent = object().getInParent<InputControl>();
  // Every weapon object starts hidden; selecting one shows it.
  for (auto& w : weaponOrder)
    if (w) w->setActive(false);
  CurrentWeaponBehaviorComponent = nullptr;
  if (!SelectWeapon(firstWeapon)) step(+1);
}

bool PlayerWeapons::SelectWeapon(int index) {
  WeaponBehavior* next = weaponAt(index);
  if (!next || !next->haveWeapon) return false;
  if (WeaponBehavior* current = CurrentWeaponBehaviorComponent.get(); current && current != next)
    current->object().setActive(false);
  currentWeapon = index;
  next->object().setActive(true);
  CurrentWeaponBehaviorComponent = next;
  return true;
}

void PlayerWeapons::step(int direction) {
  const int count = static_cast<int>(weaponOrder.size());
  if (count == 0) return;
  const int from = CurrentWeaponBehaviorComponent ? currentWeapon : (direction > 0 ? -1 : count);
  for (int i = 1; i <= count; ++i) {
    const int index = ((from + direction * i) % count + count) % count;
    if (SelectWeapon(index)) return;
  }
}

void PlayerWeapons::SelectNext() {
  step(+1);
}
void PlayerWeapons::SelectPrevious() {
  step(-1);
}

void PlayerWeapons::Fire() {
  if (WeaponBehavior* w = CurrentWeaponBehaviorComponent.get()) w->Fire();
}

void PlayerWeapons::Reload() {
  if (WeaponBehavior* w = CurrentWeaponBehaviorComponent.get()) w->Reload();
}

void PlayerWeapons::onFrame() {
  // A paused world takes no weapon input.
  if (time().timeScale() <= 0.f) return;
  const InputControl* in = InputComponent.get();
  if (!in) return;
  if (in->selectNextPress) SelectNext();
  if (in->selectPreviousPress) SelectPrevious();
  if (in->reloadPress) Reload();
  if (in->fireHold) Fire();
}

}  // namespace sd
