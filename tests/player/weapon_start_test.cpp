#include <gtest/gtest.h>

#include "player/player_weapons.h"
#include "player/weapon_behavior.h"
#include "support/player_range.h"

namespace sd {
namespace {

// NPCs hear a weapon fired less than two seconds ago; a weapon not fired yet must not count as one, or
// every NPC would hear the player in the first seconds of a level.
TEST(WeaponStart, NoWeaponReadsAsJustFiredWhenTheLevelStarts) {
  test::PlayerRange range;
  ASSERT_NE(range.weapons, nullptr);
  const float now = static_cast<float>(range.world.time().time());
  int weapons = 0;
  for (std::size_t i = 0; i < range.weapons->weaponOrder.size(); ++i) {
    WeaponBehavior* w = range.weapons->weaponAt(static_cast<int>(i));
    if (!w) continue;
    ++weapons;
    SCOPED_TRACE(w->object().name());
    EXPECT_FALSE(w->shootStartTime + 2.f > now);
  }
  EXPECT_GE(weapons, 17);
}

}  // namespace
}  // namespace sd
