/*
 * Holds the second shop page's rules as compile-time tables, whose row numbers select the template
 * operations below. The source file registers those operations by name and pairs the rows with the
 * text and lock members.
 */
#pragma once

#include <array>

#include "front_end/weapon_shop_page.h"

namespace sd {

// Weapon shop, page 2: the second weapon (blades, bow, grenade, shield). Picking one starts the level
// through the dispatcher "Loading".
class MenuWeapons2 : public WeaponShopPage {
 public:
  static void describe(TypeInfo<MenuWeapons2>& t);
  static constexpr const char* kNextScene = "Loading";

  // In display order.
  static constexpr std::array<UpgradeRule, 7> kUpgrades{{
      {"KnifeDamage", 100, 5, kPage2DamageBound, false},
      {"BowAmmo", 100, 10, kAmmoBound, true},
      {"BowDamage", 300, 5, kPage2DamageBound, false},
      {"KatanaDamage", 500, 5, kPage2DamageBound, false},
      {"GrenadeAmmo", 200, 1, kAmmoBound, true},
      {"GrenadeDamage", 600, 5, kPage2DamageBound, false},
      {"ShieldDamage", 900, 5, kPage2DamageBound, false},
  }};
  static constexpr std::array<BuyRule, 4> kBuys{{
      {"BuyBow", "Bow", 2000},
      {"BuyKatana", "Katana", 4000},
      {"BuyGrenade", "Grenade", 8000},
      {"BuyShield", "Shield", 12000},
  }};
  // Rows do not line up with kBuys, because the Knife comes first here: Bow is pick 1 but buy 0.
  // The weapon numbers are not consecutive, so they cannot be derived from the row.
  static constexpr std::array<PickRule, 5> kPicks{{
      {"Knife", 1},
      {"Bow", 8},
      {"Katana", 9},
      {"Grenade", 10},
      {"Shield", 13},
  }};

  Ref<UiText> KnifeDamageText, BowAmmoText, BowDamageText, KatanaDamageText, GrenadeAmmoText,
      GrenadeDamageText, ShieldDamageText;
  Ref<SceneObject> Bowlock, Katanalock, Grenadelock, Shieldlock;

  void onFrame() override;

  // The row is a template argument, which gives each button its own operation without parameters.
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
