// The firefight of the benchmark, under the allocation counter: two hundred zombies hunting and striking
// at the player, the MP5 firing without pause into them (hits, impact effects, marks, sounds) and thirty
// ragdolls settling. Once warm, its frames must not touch the heap.

#include <gtest/gtest.h>

#include "allocation_counter.h"
#include "support/firefight_arena.h"

namespace sd {
namespace {

TEST(FirefightFrames, TwoHundredZombiesTheMp5AndSettlingRagdollsAllocateNothingOnceWarm) {
  test::FirefightArena fight(SMASHDOWN_SOURCE_CONTENT);
  ASSERT_TRUE(fight.ready()) << fight.problem();
  fight.warmUp();
  const long shotsBefore = fight.shotsFired();
  test::allocations = 0;
  test::counting = true;
  fight.frames(120);
  test::counting = false;
  EXPECT_EQ(test::allocations.load(), 0);
  // What the counted frames held, or the case tests too little.
  EXPECT_GE(fight.shotsFired() - shotsBefore, 20) << "the MP5 did not keep firing";
  EXPECT_EQ(fight.ragdolls(), test::FirefightArena::kRagdolls);
  EXPECT_EQ(fight.hunting(), test::FirefightArena::kFighters);
  EXPECT_GE(fight.engaged(), 5);
  EXPECT_GE(fight.striking(), 5);
}

}  // namespace
}  // namespace sd
