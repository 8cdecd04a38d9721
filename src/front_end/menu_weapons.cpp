/*
 * Connects the firearm tables of the page to its operations, texts and locks. Index sequences
 * expand each table at compile time, so describe registers one operation per row, and onFrame
 * walks the same rows to refresh the screen. Rows and members are matched by position alone, so a
 * change in one table's order must be repeated in its partner arrays.
 */
#include "front_end/menu_weapons.h"

#include <utility>

#include "game_state/keys.h"

namespace sd {

SD_REGISTER_COMPONENT(MenuWeapons);

namespace {
// The upgrade texts and locks in the order of the tables.
constexpr std::array<Ref<UiText> MenuWeapons::*, 12> kUpgradeTexts{
    &MenuWeapons::M1911AmmoText,     &MenuWeapons::M1911DamageText, &MenuWeapons::ShotgunAmmoText,
    &MenuWeapons::ShotgunDamageText, &MenuWeapons::MP5AmmoText,     &MenuWeapons::MP5DamageText,
    &MenuWeapons::AK47AmmoText,      &MenuWeapons::AK47DamageText,  &MenuWeapons::M4AmmoText,
    &MenuWeapons::M4DamageText,      &MenuWeapons::SniperAmmoText,  &MenuWeapons::SniperDamageText};
constexpr const char* kUpgradeTextNames[] = {"M1911AmmoText",     "M1911DamageText", "ShotgunAmmoText",
                                             "ShotgunDamageText", "MP5AmmoText",     "MP5DamageText",
                                             "AK47AmmoText",      "AK47DamageText",  "M4AmmoText",
                                             "M4DamageText",      "SniperAmmoText",  "SniperDamageText"};
// Follows kBuys, not kPicks: lock 0 belongs to the Shotgun, because the M1911 is not for sale and
// has no lock.
constexpr std::array<Ref<SceneObject> MenuWeapons::*, 5> kLocks{
    &MenuWeapons::Shotgunlock, &MenuWeapons::MP5lock, &MenuWeapons::AK47lock, &MenuWeapons::M4lock,
    &MenuWeapons::Sniperlock};
constexpr const char* kLockNames[] = {"Shotgunlock", "MP5lock", "AK47lock", "M4lock", "Sniperlock"};

// The rule's key doubles as the operation name, so row 0 registers "M1911Ammo" for upgradeOp<0>
// and the field "M1911AmmoText".
template <int... I>
void registerUpgrades(TypeInfo<MenuWeapons>& t, std::integer_sequence<int, I...>) {
  (t.op(MenuWeapons::kUpgrades[I].key, &MenuWeapons::upgradeOp<I>), ...);
  (t.field(kUpgradeTextNames[I], kUpgradeTexts[I]), ...);
}
template <int... I>
void registerBuys(TypeInfo<MenuWeapons>& t, std::integer_sequence<int, I...>) {
  (t.op(MenuWeapons::kBuys[I].operation, &MenuWeapons::buyOp<I>), ...);
  (t.field(kLockNames[I], kLocks[I]), ...);
}
template <int... I>
void registerPicks(TypeInfo<MenuWeapons>& t, std::integer_sequence<int, I...>) {
  (t.op(MenuWeapons::kPicks[I].operation, &MenuWeapons::pickOp<I>), ...);
}
}  // namespace

// Defined in this source file, so its instances have to come from here, through registerPicks. For
// I = 5 it picks weapon 7, the Sniper.
template <int I>
void MenuWeapons::pickOp() {
  pick(keys::Weapon, kPicks[I].weapon, kNextScene);
}

void MenuWeapons::describe(TypeInfo<MenuWeapons>& t) {
  describeShared(t);
  registerUpgrades(t, std::make_integer_sequence<int, kUpgrades.size()>{});
  registerBuys(t, std::make_integer_sequence<int, kBuys.size()>{});
  registerPicks(t, std::make_integer_sequence<int, kPicks.size()>{});
}

void MenuWeapons::onFrame() {
  showGoldAndSoldier();
  for (std::size_t i = 0; i < kUpgrades.size(); ++i) showUpgrade(this->*kUpgradeTexts[i], kUpgrades[i]);
  for (std::size_t i = 0; i < kBuys.size(); ++i) hideLockIfOwned(this->*kLocks[i], kBuys[i].flag);
}

}  // namespace sd
