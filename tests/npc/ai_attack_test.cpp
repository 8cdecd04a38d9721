/*
 * Drives one NPC brain through its attack and turn routines and checks when each starts, takes
 * effect and ends. Each test builds its own yard, bakes the mesh, places the player and then the
 * NPC, steps the world, and reads the outcome from the brain's fields, its current routine name
 * and its decision log. The walking speeds are zeroed, so position changes come from the test
 * moving the player or the foe. Times are compared with a tolerance of about a frame, because
 * state is only seen between steps.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/state_animator.h"
#include "support/npc_fixture.h"

namespace sd {
namespace {

using test::NpcYard;

// A hostile zombie at the origin facing +z that never walks.
AI& rooted(NpcYard& yard, const NpcYard::Setup& more = {}) {
  // The defaults are set before `more` runs, so a test's own settings win over them. An empty
  // `more` is skipped.
  return yard.npc("Zombie", {0, 0, 0}, [&](AI& a) {
    a.factionNum = 2;
    a.walkSpeed = 0.f;
    a.runSpeed = 0.f;
    if (more) more(a);
  });
}

TEST(AIAttack, ATargetOutOfSightForSixSecondsEndsTheAttackButAHunterNeverStops) {
  for (bool hunter : {false, true}) {
    NpcYard yard;
    yard.wall("Wall", {0, 1.5f, 6}, {20, 3, 0.4f});
    yard.bake();
    yard.player({0, 0, 4});
    AI& npc = rooted(yard, [&](AI& a) {
      a.shootRange = 0.f;  // watches, never strikes
      a.huntPlayer = hunter;
    });
    yard.run(1.5f);
    ASSERT_STREQ(npc.currentRoutine(), "attack") << hunter;
    // Behind the wall, still in range.
    yard.movePlayer({0, 0, 9});
    // The deadline can still move while the NPC keeps catching sight of the player, so the
    // predicate below records it again on each check. Only positive values are taken, which keeps
    // the last real deadline if the field drops to zero as the attack ends.
    float searchEnds = npc.timeout;  // six seconds after the last sight
    const float ended = yard.runUntil(
        [&] {
          if (npc.timeout > 0) searchEnds = npc.timeout;
          return std::string(npc.currentRoutine()) != "attack";
        },
        12.f);
    // The hunter's wait has to use up its full 12 s limit, with the player still its target.
    if (hunter) {
      EXPECT_GE(ended, 12.f);
      EXPECT_EQ(npc.target.get(), yard.playerBody);
      continue;
    }
    EXPECT_GT(yard.now(), searchEnds);
    // The end must follow the deadline by at most 0.3 s plus a frame: a deadline of 8 s allows an
    // end up to about 8.3 s.
    EXPECT_LE(yard.now(), searchEnds + 0.3f + NpcYard::kFrame);
    EXPECT_LT(ended, 7.f);
    EXPECT_FALSE(npc.target);
    EXPECT_FALSE(npc.heardPlayer);
    EXPECT_FALSE(npc.alertTaunt);
    EXPECT_STREQ(npc.currentRoutine(), "watch");
    bool timedOut = false;
    for (std::size_t i = 0; i < npc.decisions().size(); ++i)
      timedOut |= std::string(npc.decisions().at(i).reason).find("search timed out") != std::string::npos;
    EXPECT_TRUE(timedOut);
  }
}

TEST(AIAttack, AStrikeHitsAfterTheDelayRecoversWithinTheSpreadAndHoldsTheNpcForTwoSeconds) {
  for (int run = 0; run < 4; ++run) {
    NpcYard yard;
    // Seeds 7 to 10 give different random draws, so the recovery range is sampled four times, yet
    // each run repeats exactly.
    yard.world.random().reseed(static_cast<std::uint64_t>(run + 7));
    yard.bake();
    yard.player({0, -1, 5});  // straight ahead at eye level: facing within the shooting angle
    AI& npc = rooted(yard);
    auto* animator = npc.AnimatorComponent.get();
    ASSERT_NE(animator, nullptr);
    yard.runUntil([&] { return !npc.attackFinished; }, 3.f);
    ASSERT_FALSE(npc.attackFinished) << "no strike started";
    EXPECT_TRUE(animator->getBool("Attacking"));
    EXPECT_FALSE(animator->getBool("Idle"));
    const float start = yard.now();
    // A change in attackTime marks the moment of the hit. It is then set about 2 s ahead of the
    // clock, so a strike starting at 3 s hits at 3.35 s and leaves 5.35 s here.
    const float before = npc.attackTime;
    yard.runUntil([&] { return npc.attackTime != before; }, 1.f);
    const float hit = yard.now();
    EXPECT_NEAR(hit - start, 0.35f, NpcYard::kFrame + 1e-4f);
    EXPECT_NEAR(npc.attackTime, hit + 2.f, NpcYard::kFrame + 1e-4f);
    yard.runUntil([&] { return npc.attackFinished; }, 2.f);
    const float recovery = yard.now() - hit;
    EXPECT_GE(recovery, 0.35f - 1e-4f) << run;
    EXPECT_LE(recovery, 1.1f + NpcYard::kFrame + 1e-4f) << run;
    EXPECT_FALSE(animator->getBool("Attacking"));
  }
}

TEST(AIAttack, AnNpcTargetThatSwitchesOffOrGoesOutOfRangeEndsTheAttack) {
  for (const char* how : {"disabled", "out of range"}) {
    NpcYard yard;
    yard.bake();
    yard.player({0, 0, -28});
    // With no shooting range the NPC watches the foe without striking, so only the loss of the
    // target can end the attack.
    AI& npc = rooted(yard, [](AI& a) {
      a.shootRange = 0.f;
      a.factionNum = 1;
    });
    AI& foe = yard.npc("Foe", {3, 0, 8}, [](AI& a) {
      a.factionNum = 2;
      a.walkSpeed = a.runSpeed = 0.f;
      a.attackRange = 1.f;
    });
    yard.run(1.7f);
    ASSERT_EQ(npc.TargetAIComponent.get(), &foe) << how;
    ASSERT_STREQ(npc.currentRoutine(), "attack") << how;
    if (std::string(how) == "disabled")
      foe.setEnabled(false);
    else
      foe.object().placement().setPosition({3, 0, 40});
    yard.run(0.7f);
    EXPECT_STREQ(npc.currentRoutine(), "watch") << how;
    // The drop is expected second from the end, because one more entry is logged after it.
    EXPECT_STREQ(npc.decisions().at(npc.decisions().size() - 2).event, "drop") << how;
  }
}

TEST(AIAttack, ATurnTowardsAPointOnAnAxisEndsAtOnceAndOtherwiseTurnsLevelForItsTime) {
  struct Case {
    glm::vec3 point;
    bool endsAtOnce;
  } cases[] = {
      {{0, 0, 10}, true}, {{0, 0, -10}, true}, {{10, 0, 0}, true}, {{-10, 0, 0}, true}, {{5, 3, 5}, false}};
  for (const auto& c : cases) {
    NpcYard yard;
    yard.bake();
    yard.player({0, 0, -28});
    AI& npc = yard.npc("Turner", {0, 0, 0}, [](AI& a) { a.walkSpeed = a.runSpeed = 0.f; });
    yard.run(0.1f);
    npc.startRoutine("RotateTowards", npc.RotateTowards(c.point, 10.f, 2.f, false));
    // Read before a single step, so a turn that has nothing to do must finish inside startRoutine
    // itself.
    EXPECT_EQ(!npc.routineRunning("RotateTowards"), c.endsAtOnce);
    if (c.endsAtOnce) {
      EXPECT_FALSE(npc.turning);
      continue;
    }
    EXPECT_TRUE(npc.turning);
    // The two runs bracket the 2 s duration: still turning at 1.9 s, finished by 2.1 s.
    yard.run(1.9f);
    EXPECT_TRUE(npc.routineRunning("RotateTowards"));
    yard.run(0.2f);
    EXPECT_FALSE(npc.routineRunning("RotateTowards"));
    EXPECT_FALSE(npc.turning);
    const glm::vec3 f = npc.object().placement().forward();
    // The point lies 3 m up, but the turn must stay level. Its heading is atan2(5, 5), about 0.785
    // rad or 45 degrees.
    EXPECT_NEAR(f.y, 0.f, 1e-4f);
    EXPECT_NEAR(std::atan2(f.x, f.z), std::atan2(5.f, 5.f), 0.02f);
  }
}

TEST(AIAttack, AStoppedTurnLeavesNoTurnBehind) {
  NpcYard yard;
  yard.bake();
  yard.player({0, 0, -28});
  AI& npc = yard.npc("Turner", {0, 0, 0}, [](AI& a) { a.walkSpeed = a.runSpeed = 0.f; });
  npc.startRoutine("RotateTowards", npc.RotateTowards({5, 0, 5}, 1.f, 2.f, false));
  yard.run(0.1f);
  ASSERT_TRUE(npc.turning);
  // Stopping comes well before the 2 s are up, so the flag has to be cleared without the routine
  // reaching its normal end.
  npc.stopRoutine("RotateTowards");
  yard.run(0.05f);
  EXPECT_FALSE(npc.turning);
}

}  // namespace
}  // namespace sd
