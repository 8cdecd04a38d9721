// Which weapon the bot takes against a target, and the presses that bring it up, with the shipped rig.

#include <string>

#include <gtest/gtest.h>

#include "bot/weapon_choice.h"
#include "support/player_range.h"

namespace sd {
namespace {

// The loadout of a level started with no shop choice: every gun and every blade, the bow and grenades.
void armAsTheLevelDoes(PlayerWeapons& weapons) {
  // Weapons are matched by object name, and a name with no match in weaponOrder is passed over
  // silently. Weapons outside this list keep whatever ownership the rig gave them.
  for (const char* name : {"M1911", "Shotgun", "MP5", "AK47", "MP4", "Sniper", "Knife", "Bow", "Katana",
                           "FragGrenade", "Shield", "Baseball"})
    for (int i = 0; i < static_cast<int>(weapons.weaponOrder.size()); ++i)
      if (weapons.weaponOrder[i]->name() == name) weapons.weaponAt(i)->haveWeapon = true;
}

// A negative index is how choose says that no weapon serves, and the table spells that as "none".
std::string nameOf(const PlayerWeapons& weapons, int index) {
  if (index < 0) return "none";
  return weapons.weaponOrder[index]->name();
}

TEST(WeaponChoice, SuitsTheTargetsDistanceAndTheRoundsLeft) {
  struct Case {
    const char* what;
    float distance;
    bool saveRounds;
    bool gunsEmpty;
    const char* expected;  // weapon object name, or "rifle" for either automatic rifle
    bool hitsCount = false;
  };
  // The first and third rows share a distance of 1.5 m and differ in saveRounds alone, which turns
  // the choice from blade to rifle.
  const Case cases[] = {
      {"a prop within reach: the katana, the hardest blade", 1.5f, true, false, "Katana"},
      {"a prop just out of reach: a gun after all", 4.f, true, false, "rifle"},
      {"an NPC close by: the rifle, faster than any blade", 1.5f, false, false, "rifle"},
      {"far off, down the sights: still a rifle", 25.f, false, false, "rifle"},
      {"no rounds, target within reach: a blade", 1.5f, false, true, "Katana"},
      {"no rounds, target out of reach: nothing serves from here", 10.f, false, true, "none"},
      {"a swat NPC, one point a hit: the fastest-firing gun", 5.f, false, false, "MP5", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a new range, because emptied guns would otherwise carry over into the next
    // row.
    test::PlayerRange range;
    ASSERT_NE(range.weapons, nullptr);
    PlayerWeapons& weapons = *range.weapons;
    armAsTheLevelDoes(weapons);
    for (int i = 0; i < static_cast<int>(weapons.weaponOrder.size()); ++i)
      if (WeaponBehavior* w = weapons.weaponAt(i)) {
        // Both round counters go to zero, and melee weapons are left out so that a blade can still
        // be chosen.
        if (c.gunsEmpty && !w->isMelee()) w->ammo = w->bulletsLeft = 0;
      }
    const std::string chosen =
        nameOf(weapons, WeaponChoice::choose(weapons, c.distance, 0.3f, c.saveRounds, c.hitsCount));
    if (std::string(c.expected) == "rifle")
      EXPECT_TRUE(chosen == "AK47" || chosen == "MP4") << chosen;
    else
      EXPECT_EQ(chosen, c.expected);
  }
}

TEST(WeaponChoice, LeavesGrenadesLaunchersAndUnownedWeaponsAlone) {
  test::PlayerRange range;
  PlayerWeapons& weapons = *range.weapons;
  armAsTheLevelDoes(weapons);
  for (int i = 0; i < static_cast<int>(weapons.weaponOrder.size()); ++i) {
    const WeaponBehavior* w = weapons.weaponAt(i);
    if (!w) continue;
    SCOPED_TRACE(nameOf(weapons, i));
    // The grenades were armed above, so for them zero has to come from the kind of weapon and not
    // from missing ownership.
    if (w->isThrown() || w->isLauncher() || !w->haveWeapon) {
      EXPECT_EQ(WeaponChoice::worth(*w, 5.f, 0.3f), 0.f);
    }
  }
}

TEST(WeaponChoice, BringsTheWeaponUpWithTheFewestPresses) {
  test::PlayerRange range;
  PlayerWeapons& weapons = *range.weapons;
  armAsTheLevelDoes(weapons);
  // Owned weapons form the ring that the presses step through. Going the shorter way round takes
  // at most half of it, and one more press is allowed: 12 owned weapons give 12 / 2 + 1 = 7.
  int owned = 0;
  for (int i = 0; i < static_cast<int>(weapons.weaponOrder.size()); ++i)
    if (const WeaponBehavior* w = weapons.weaponAt(i); w && w->haveWeapon) ++owned;
  // The rig is not reset between targets, so each search starts from the weapon the previous one
  // brought up.
  for (int target = 0; target < static_cast<int>(weapons.weaponOrder.size()); ++target) {
    const WeaponBehavior* w = weapons.weaponAt(target);
    if (!w || !w->haveWeapon) continue;
    SCOPED_TRACE(nameOf(weapons, target));
    int presses = 0;
    // bringUp returns true once the target is up and that call is not counted. Until then each
    // call needs a world step for its input to take effect, and the cap of 40 ends the loop if the
    // weapon never comes.
    while (!WeaponChoice::bringUp(range.world.input(), weapons, target) && presses < 40) {
      ++presses;
      range.world.step(test::kFrame);
    }
    EXPECT_EQ(weapons.currentWeapon, target);
    EXPECT_LE(presses, owned / 2 + 1);
  }
}

}  // namespace
}  // namespace sd
