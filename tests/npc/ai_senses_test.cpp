/*
 * Checks how an NPC notices and picks a target: sight, hearing, the blind time after placement,
 * range, and choice by faction. A sense test bakes a yard, places the player and an NPC, runs the
 * clock past the blind first second and then reads the AI's fields. NPCs look around in ticks 0.3
 * s apart, so a run of 0.35 s after a change takes in at least one tick. The target-choice tests
 * at the end don't wait for a tick: they clear the picked target and call the registry's
 * FindClosestTarget themselves.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/npc_fixture.h"

namespace sd {
namespace {

using test::NpcYard;

// A hostile zombie at the origin facing +z that never moves, so distances stay as set.
AI& sentry(NpcYard& yard, const NpcYard::Setup& more = {}) {
  return yard.npc("Zombie", {0, 0, 0}, [&](AI& a) {
    a.factionNum = 2;
    a.walkSpeed = 0.f;
    a.runSpeed = 0.f;
    a.shootRange = 0.f;  // no strikes: sight alone decides
    // Runs last, so a test's own setup can override the values above; an empty setup is skipped
    // because calling an empty function would throw.
    if (more) more(a);
  });
}

// Picking and seeing are separate: in each case the player becomes the target, but only a seen one
// starts the attack routine, while an unseen one leaves the NPC on watch. The player straight to
// the side, at 90 degrees, still counts as seen.
TEST(AISenses, ThePlayerBehindIsUnseenUnlessTheNpcIsAlertOrThePlayerSprints) {
  struct Case {
    const char* name;
    glm::vec3 feet;
    bool sprint, hurt, hunter;
    bool seen;
  } cases[] = {
      {"in front", {0, 0, 10}, false, false, false, true},
      {"behind", {0, 0, -10}, false, false, false, false},
      {"behind, sprinting", {0, 0, -10}, true, false, false, true},
      {"behind, hurt lately", {0, 0, -10}, false, true, false, true},
      {"beside", {10, 0, 0}, false, false, false, true},
  };
  for (const auto& c : cases) {
    NpcYard yard;
    yard.bake();
    yard.player(c.feet);
    yard.walker->sprintActive = c.sprint;
    AI& npc = sentry(yard);
    yard.run(1.2f);  // senses are off for 1 s after placement
    // Stamped after the blind second, so the hurt is still recent in the ticks of the next 0.7 s.
    if (c.hurt) npc.attackedTime = yard.now();
    yard.run(0.7f);
    EXPECT_EQ(npc.target.get(), yard.playerBody) << c.name;
    EXPECT_EQ(npc.targetVisible, c.seen) << c.name;
    EXPECT_EQ(npc.playerIsBehind, !c.seen) << c.name;
    EXPECT_STREQ(npc.currentRoutine(), c.seen ? "attack" : "watch") << c.name;
  }
}

TEST(AISenses, ACrouchingOrProneOrUnheardPlayerIsPickedOnlyWithinTheSneakRange) {
  struct Case {
    const char* name;
    float distance;
    bool crouched, prone;
    bool picked;
  } cases[] = {
      {"standing at 29 m", 29.f, false, false, true}, {"crouched at 11 m", 11.f, true, false, true},
      {"crouched at 13 m", 13.f, true, false, false}, {"prone at 8.5 m", 8.5f, false, true, true},
      {"prone at 9.5 m", 9.5f, false, true, false},   {"standing at 31 m", 31.f, false, false, false},
  };
  for (const auto& c : cases) {
    NpcYard yard;
    yard.bake();
    yard.player({0, -1, c.distance});  // body centre at the NPC's height: the distance is the case's
    yard.walker->crouched = c.crouched;
    yard.walker->prone = c.prone;
    AI& npc = sentry(yard);
    yard.run(1.5f);
    EXPECT_EQ(npc.target.get() == yard.playerBody, c.picked) << c.name;
  }
}

// Hearing needs three things at once: distance, an unsilenced shot, and a landing that is long
// enough ago. At 5 m a landing 1 s ago mutes the shot and one 3 s ago does not, so the limit lies
// between them.
TEST(AISenses, ShotsAreHeardWithinListenRangeUnlessSilencedOrJustAfterALanding) {
  struct Case {
    const char* name;
    float distance;
    bool silenced;
    float sinceLanding;
    bool heard;
  } cases[] = {
      {"near", 20.f, false, 10.f, true},         {"beyond listen range", 35.f, false, 10.f, false},
      {"silenced", 5.f, true, 10.f, false},      {"just landed", 5.f, false, 1.f, false},
      {"landed 3 s ago", 5.f, false, 3.f, true},
  };
  for (const auto& c : cases) {
    NpcYard yard;
    yard.bake();
    yard.player({0, -1, -c.distance});  // behind the NPC: it can only hear
    // Raised to 40 m so that the player at 35 m is still inside the attack range and only the
    // listen range can rule the shot out.
    AI& npc = sentry(yard, [](AI& a) { a.attackRange = 40.f; });
    yard.run(1.5f);
    // Without this check, a flag already set before the shot would pass for a heard shot.
    ASSERT_FALSE(npc.heardPlayer) << c.name;
    yard.walker->dropTime = yard.now() - c.sinceLanding;
    yard.playerShoots(c.silenced);
    yard.run(0.35f);
    EXPECT_EQ(npc.heardPlayer, c.heard) << c.name;
    if (c.heard) {
      EXPECT_EQ(npc.target.get(), yard.playerBody) << c.name;
      // The timeout is set to 6 s after the tick that hears the shot. That tick fell somewhere in
      // the last 0.35 s, hence the tolerance.
      EXPECT_NEAR(npc.timeout, yard.now() + 6.f, 0.35f) << c.name;
    }
  }
}

TEST(AISenses, WallsBlockSightAndASightCastWithNoHitsIsAClearView) {
  for (bool wall : {false, true}) {
    NpcYard yard;
    // The wall goes in before bake(), so the yard is baked with it. It spans z 4.8 to 5.2 and
    // reaches 3 m up, across the line from the NPC to the player at z 10.
    if (wall) yard.wall("Wall", {0, 1.5f, 5}, {6, 3, 0.4f});
    yard.bake();
    yard.player({0, 0, 10});
    AI& npc = sentry(yard);
    yard.run(1.7f);
    EXPECT_EQ(npc.targetVisible, !wall) << wall;
    ASSERT_TRUE(npc.lastSightLine().valid);
    EXPECT_EQ(npc.lastSightLine().blocked, wall) << wall;
    if (!wall) {
      EXPECT_EQ(npc.attackHit.get(), yard.playerBody);
    }
  }
}

// At 0.95 s no sight cast has been made at all, not merely a failed one. By 1.35 s a full tick has
// passed since the 1 s mark, so the player must be seen.
TEST(AISenses, SensesStayOffForASecondAfterPlacement) {
  NpcYard yard;
  yard.bake();
  yard.player({0, 0, 10});
  AI& npc = sentry(yard);
  yard.run(0.95f);
  EXPECT_FALSE(npc.targetVisible);
  EXPECT_FALSE(npc.lastSightLine().valid);
  yard.run(0.4f);
  EXPECT_TRUE(npc.targetVisible);
}

TEST(AISenses, FriendlyNpcsNeverTakeThePlayerAndTheGolfCartSeesNothing) {
  for (const char* kind : {"friendly", "golfcar"}) {
    NpcYard yard;
    yard.bake();
    yard.player({0, 0, 6});
    const std::string k = kind;
    AI& npc = yard.npc("Npc", {0, 0, 0}, [&](AI& a) {
      a.factionNum = k == "friendly" ? 1 : 2;
      // The cart is given hostile faction 2, so its blindness comes from this flag and not from
      // its faction.
      a.golfcar = k == "golfcar";
    });
    for (int i = 0; i < 10; ++i) {
      yard.run(0.3f);
      EXPECT_FALSE(npc.targetVisible) << kind;
      // Only the friendly NPC must stay without a target; for the cart the test asks no more than
      // that it sees nothing.
      if (k == "friendly") {
        EXPECT_FALSE(npc.target) << kind;
      }
    }
    // Wrapped in a string so that the text is compared and not the two pointers.
    EXPECT_NE(std::string(npc.currentRoutine()), "attack") << kind;
  }
}

TEST(AISenses, AFriendlyNpcThePlayerHurtWatchesThePlayerAsAHostileOneWould) {
  NpcYard yard;
  yard.bake();
  yard.player({0, -1, 10});
  AI& ally = yard.npc("Ally", {0, 0, 0}, [](AI& a) {
    a.walkSpeed = a.runSpeed = 0.f;
    a.shootRange = 0.f;
  });
  yard.run(1.5f);
  EXPECT_FALSE(ally.target);
  // What the health does when the player hurts it.
  ally.playerAttacked = true;
  // The target is set by hand because a friendly NPC does not pick the player by itself, as the
  // check above shows. With playerAttacked set, the next tick must keep this target and not drop
  // it.
  ally.target = yard.playerBody;
  ally.targetEyeHeight = 0.5f;
  yard.run(0.35f);
  EXPECT_TRUE(ally.targetVisible);
  EXPECT_STREQ(ally.currentRoutine(), "attack");
  // Its hearing works on the player too.
  yard.movePlayer({0, -1, -12});
  // Cleared so that only the coming shot can set it; the player is now 12 m behind, out of view.
  ally.heardPlayer = false;
  yard.playerShoots();
  yard.run(0.35f);
  EXPECT_TRUE(ally.heardPlayer);
}

// The range goes from 30 m to 6 x 30 = 180 m and back. The player at 50 m lies between the two,
// beyond normal range but within the raised one.
TEST(AISenses, AHurtNpcSeesSixTimesFartherForSixSeconds) {
  NpcYard yard;
  yard.bake();
  yard.player({0, 0, -50});
  AI& npc = sentry(yard);
  yard.run(1.f);
  EXPECT_FLOAT_EQ(npc.attackRangeAmt, 30.f);
  npc.attackedTime = yard.now();
  yard.run(0.35f);
  EXPECT_FLOAT_EQ(npc.attackRangeAmt, 180.f);
  // Together with the 0.35 s above this makes 6.35 s since the hurt, enough for a tick after the
  // six seconds to restore the range.
  yard.run(6.f);
  EXPECT_FLOAT_EQ(npc.attackRangeAmt, 30.f);
}

// --- target choice by faction ---

struct ChoiceYard {
  ChoiceYard() {
    yard.bake();
    // Farther away than any NPC the choice test places (4 or 8 m), so the player cannot win there
    // by being nearest.
    yard.player({0, 0, -28});
  }
  AI& at(const std::string& name, glm::vec3 feet, int faction) {
    return yard.npc(name, feet, [&](AI& a) {
      a.factionNum = faction;
      a.walkSpeed = a.runSpeed = 0.f;
    });
  }
  NpcYard yard;
};

// Factions 1, 2 and 3 are enemies of one another, and an NPC of faction 4 picks nobody. For own
// faction 1 and others {1, 1, 3}, both NPCs at 4 m are skipped as its own side and the one at 8 m
// is chosen; with {2, 2, 3} the two at 4 m tie and index 0 wins.
TEST(AITargetChoice, EnemyFactionsNearestFirstAndTheEarlierOfEqualDistances) {
  struct Case {
    int own;
    std::vector<int> others;  // factions of NPCs at 4, 4 (other side) and 8 m
    int chosen;               // index into others, -1: none
  } cases[] = {
      {1, {1, 2, 3}, 1}, {1, {2, 2, 3}, 0}, {1, {1, 1, 3}, 2}, {2, {2, 1, 1}, 1},
      {2, {3, 2, 2}, 0}, {3, {3, 3, 1}, 2}, {3, {2, 1, 2}, 0}, {4, {1, 2, 3}, -1},
  };
  for (const auto& c : cases) {
    ChoiceYard w;
    AI& me = w.at("Me", {0, 0, 0}, c.own);
    const glm::vec3 spots[] = {{4, 0, 0}, {-4, 0, 0}, {0, 0, 8}};
    std::vector<AI*> others;
    for (std::size_t i = 0; i < c.others.size(); ++i)
      others.push_back(&w.at("Other" + std::to_string(i), spots[i], c.others[i]));
    w.yard.run(0.1f);  // all registered
    // The NPC may already have chosen for itself during the run, so both links are cleared and
    // what is read below comes from the direct call.
    me.target.reset();
    me.TargetAIComponent.reset();
    w.yard.registry->FindClosestTarget(&me.object(), &me, NpcYard::feetOf(me), 30.f, c.own);
    if (c.chosen < 0) {
      EXPECT_FALSE(me.TargetAIComponent) << c.own;
    } else {
      EXPECT_EQ(me.TargetAIComponent.get(), others[static_cast<std::size_t>(c.chosen)]) << c.own;
      EXPECT_EQ(me.target.get(), &others[static_cast<std::size_t>(c.chosen)]->object()) << c.own;
      EXPECT_FLOAT_EQ(me.targetEyeHeight, 1.6f);
    }
  }
}

// For faction 2 with an enemy at 5 m, the player wins at 3 m and loses at 6 m. Faction 1 takes the
// enemy at 5 m even with the player at 3 m.
TEST(AITargetChoice, ThePlayerWinsWhenNearerThanEveryEnemyAndNeverForFriendlyNpcs) {
  struct Case {
    int own;
    float playerDistance, npcDistance;
    bool player;
  } cases[] = {{2, 3.f, 5.f, true}, {2, 6.f, 5.f, false}, {1, 3.f, 5.f, false}, {3, 3.f, 5.f, true}};
  for (const auto& c : cases) {
    ChoiceYard w;
    w.yard.movePlayer({0, -1, c.playerDistance});
    AI& me = w.at("Me", {0, 0, 0}, c.own);
    AI& enemy = w.at("Enemy", {c.npcDistance, 0, 0}, c.own == 2 ? 1 : 2);
    w.yard.run(0.1f);
    me.target.reset();
    w.yard.registry->FindClosestTarget(&me.object(), &me, NpcYard::feetOf(me), 30.f, c.own);
    EXPECT_EQ(me.target.get() == w.yard.playerBody, c.player) << c.own << " " << c.playerDistance;
    // When the player is chosen, the link to an NPC's AI must not point at the enemy, or the two
    // fields would name different targets.
    EXPECT_EQ(me.TargetAIComponent.get() == &enemy, !c.player) << c.own << " " << c.playerDistance;
  }
}

}  // namespace
}  // namespace sd
