#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input.h"
#include "player/explosive_object.h"
#include "player/weapon_pickup.h"
#include "support/player_range.h"

namespace sd {
namespace {

constexpr float kEye = 1.6f;

// The supply box's prizes: a weapon lying in front of the player, tagged for the use action.
SceneObject& prize(test::PlayerRange& range, int weaponNumber, int rounds) {
  SceneObject& o = range.box("Prize", {0.f, kEye, 2.f}, {1.f, 0.3f, 0.3f}, 10);
  o.setTag("Usable");
  auto& pickup = o.add<WeaponPickup>();
  pickup.weaponNumber = weaponNumber;
  pickup.ammoAmount = rounds;
  return o;
}

TEST(WeaponPickupUse, TheMinigunTakenWithTheUseActionSpinsUpThenFiresFast) {
  test::PlayerRange range;
  Ref<SceneObject> lying(prize(range, 15, 300));
  range.run(0.2f);
  range.press(InputAction::Use);
  EXPECT_FALSE(lying) << "taken";
  WeaponBehavior* minigun = range.weapons->weaponAt(15);
  ASSERT_TRUE(minigun->haveWeapon);
  EXPECT_EQ(range.weapons->currentWeapon, 15) << "in hand at once";
  range.press(InputAction::Reload);
  range.run(minigun->reloadTime + 0.1f);
  ASSERT_EQ(minigun->bulletsLeft, minigun->bulletsPerClip);
  range.world.input().setHeld(InputAction::Fire, true);
  range.run(minigun->spinUpTime - 0.1f);
  EXPECT_EQ(minigun->shotsFired, 0) << "still spinning up";
  range.run(1.1f);
  range.world.input().setHeld(InputAction::Fire, false);
  range.world.step(test::kFrame);
  // About a second of fire at one shot per 0.05 s (frames of 1/60 s round each gap up to three frames).
  EXPECT_GE(minigun->shotsFired, 15);
  EXPECT_LE(minigun->shotsFired, 21);
}

TEST(WeaponPickupUse, TheRocketLauncherTakenWithTheUseActionFiresARocket) {
  test::PlayerRange range;
  prize(range, 16, 6);
  range.run(0.2f);
  range.press(InputAction::Use);
  WeaponBehavior* rpg = range.weapons->weaponAt(16);
  ASSERT_TRUE(rpg->haveWeapon);
  range.press(InputAction::Fire);  // empty: loads
  range.run(rpg->reloadTime + 0.1f);
  range.view->SetView(0.f, -10.f);
  range.press(InputAction::Fire);
  EXPECT_EQ(rpg->shotsFired, 1);
  std::vector<ExplosiveObject*> rockets;
  range.world.findAllComponents<ExplosiveObject>(rockets);
  ASSERT_EQ(rockets.size(), 1u);
  EXPECT_GT(rockets[0]->object().placement().position().z, 0.5f) << "on its way";
}

}  // namespace
}  // namespace sd
