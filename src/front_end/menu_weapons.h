#pragma once

#include <array>

#include "front_end/weapon_shop_page.h"

namespace sd {

// Weapon shop, page 1: firearms. Buys them, upgrades their ammunition and damage, and picks the primary
// weapon, which opens page 2 ("Weapons2").
class MenuWeapons : public WeaponShopPage {
 public:
  static void describe(TypeInfo<MenuWeapons>& t);
  static constexpr const char* kNextScene = "Weapons2";

  // In display order: each weapon's ammunition before its damage.
  static constexpr std::array<UpgradeRule, 12> kUpgrades{{
      {"M1911Ammo", 100, 10, kAmmoBound, true},
      {"M1911Damage", 200, 5, kPage1DamageBound, false},
      {"ShotgunAmmo", 200, 10, kAmmoBound, true},
      {"ShotgunDamage", 300, 5, kPage1DamageBound, false},
      {"MP5Ammo", 400, 10, kAmmoBound, true},
      {"MP5Damage", 500, 5, kPage1DamageBound, false},
      {"AK47Ammo", 600, 10, kAmmoBound, true},
      {"AK47Damage", 700, 5, kPage1DamageBound, false},
      {"M4Ammo", 800, 10, kAmmoBound, true},
      {"M4Damage", 900, 5, kPage1DamageBound, false},
      {"SniperAmmo", 800, 5, kAmmoBound, true},
      {"SniperDamage", 900, 2, kPage1DamageBound, false},
  }};
  // The buyable weapons; each has a lock object of its name + "lock".
  static constexpr std::array<BuyRule, 5> kBuys{{
      {"BuyShotgun", "Shotgun", 2000},
      {"BuyMP5", "MP5", 4000},
      {"BuyAK47", "AK47", 6000},
      {"BuyM4", "M4", 8000},
      {"BuySniper", "Sniper", 15000},
  }};
  static constexpr std::array<PickRule, 6> kPicks{{
      {"M1911", 2},
      {"Shotgun", 3},
      {"MP5", 4},
      {"AK47", 5},
      {"M4", 6},
      {"Sniper", 7},
  }};

  Ref<UiText> M1911AmmoText, M1911DamageText, ShotgunAmmoText, ShotgunDamageText, MP5AmmoText, MP5DamageText,
      AK47AmmoText, AK47DamageText, M4AmmoText, M4DamageText, SniperAmmoText, SniperDamageText;
  Ref<SceneObject> Shotgunlock, MP5lock, AK47lock, M4lock, Sniperlock;

  void onFrame() override;

  // The operations named in the tables above (M1911Ammo, BuyShotgun, Sniper, …).
  template <int I>
  void upgradeOp() {
    upgrade(kUpgrades[I]);
  }
  template <int I>
  void buyOp() {
    buy(kBuys[I]);
  }
  template <int I>
  void pickOp();
};

}  // namespace sd
