/*
 * Does for the second weapon what the firearm page does for the first: it expands the rule tables
 * into registered operations and refreshes prices, gold and locks each frame. The tables and the
 * member arrays here are joined by index, so they must keep the same order.
 */
#include "front_end/menu_weapons2.h"

#include <utility>

#include "game_state/keys.h"

namespace sd {

SD_REGISTER_COMPONENT(MenuWeapons2);

namespace {
// Knife, Katana and Shield have a damage text only, so entries do not come in pairs; entry 3 is
// KatanaDamageText, matching row 3 of kUpgrades.
constexpr std::array<Ref<UiText> MenuWeapons2::*, 7> kUpgradeTexts{
    &MenuWeapons2::KnifeDamageText,  &MenuWeapons2::BowAmmoText,     &MenuWeapons2::BowDamageText,
    &MenuWeapons2::KatanaDamageText, &MenuWeapons2::GrenadeAmmoText, &MenuWeapons2::GrenadeDamageText,
    &MenuWeapons2::ShieldDamageText};
constexpr const char* kUpgradeTextNames[] = {"KnifeDamageText",  "BowAmmoText",     "BowDamageText",
                                             "KatanaDamageText", "GrenadeAmmoText", "GrenadeDamageText",
                                             "ShieldDamageText"};
// One lock for each row of kBuys. The Knife is missing from both, as it is not for sale.
constexpr std::array<Ref<SceneObject> MenuWeapons2::*, 4> kLocks{
    &MenuWeapons2::Bowlock, &MenuWeapons2::Katanalock, &MenuWeapons2::Grenadelock, &MenuWeapons2::Shieldlock};
constexpr const char* kLockNames[] = {"Bowlock", "Katanalock", "Grenadelock", "Shieldlock"};

template <int... I>
void registerUpgrades(TypeInfo<MenuWeapons2>& t, std::integer_sequence<int, I...>) {
  (t.op(MenuWeapons2::kUpgrades[I].key, &MenuWeapons2::upgradeOp<I>), ...);
  (t.field(kUpgradeTextNames[I], kUpgradeTexts[I]), ...);
}
template <int... I>
void registerBuys(TypeInfo<MenuWeapons2>& t, std::integer_sequence<int, I...>) {
  (t.op(MenuWeapons2::kBuys[I].operation, &MenuWeapons2::buyOp<I>), ...);
  (t.field(kLockNames[I], kLocks[I]), ...);
}
template <int... I>
void registerPicks(TypeInfo<MenuWeapons2>& t, std::integer_sequence<int, I...>) {
  (t.op(MenuWeapons2::kPicks[I].operation, &MenuWeapons2::pickOp<I>), ...);
}
}  // namespace

// Stores under Weapon2, apart from the first page's Weapon key, so the two picks do not overwrite
// each other.
template <int I>
void MenuWeapons2::pickOp() {
  pick(keys::Weapon2, kPicks[I].weapon, kNextScene);
}

void MenuWeapons2::describe(TypeInfo<MenuWeapons2>& t) {
  describeShared(t);
  registerUpgrades(t, std::make_integer_sequence<int, kUpgrades.size()>{});
  registerBuys(t, std::make_integer_sequence<int, kBuys.size()>{});
  registerPicks(t, std::make_integer_sequence<int, kPicks.size()>{});
}

void MenuWeapons2::onFrame() {
  showGoldAndSoldier();
  for (std::size_t i = 0; i < kUpgrades.size(); ++i) showUpgrade(this->*kUpgradeTexts[i], kUpgrades[i]);
  // With i = 1 this hides Katanalock once the "Katana" flag counts as owned.
  for (std::size_t i = 0; i < kBuys.size(); ++i) hideLockIfOwned(this->*kLocks[i], kBuys[i].flag);
}

}  // namespace sd
