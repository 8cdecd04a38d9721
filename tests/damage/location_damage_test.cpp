/*
 * Checks what a body zone does with a hit: how much damage it forwards to the health component,
 * what it does when its references are missing, and how it reacts through hitbrian. It also covers
 * contacts between a living NPC and a falling body. Each test opens a level through DamageLevel,
 * sets up NPCs, steps one frame and then calls the zone directly or lets physics run. Results are
 * read from the health component, the collision shapes, the animation and the log.
 */
#include "damage/location_damage.h"

#include <vector>

#include <gtest/gtest.h>

#include "damage/damage_level.h"
#include "engine/physics/collision_shape.h"
#include "support/world_steps.h"

namespace sd {
namespace {

using test::DamageLevel;
using test::kFrame;
using test::Npc;
using test::NpcSetup;

// With 1000 points to start from, the player's shot of 25 on the head leaves 1000 - 25 * 10 = 750,
// while the strike and the blast leave 975.
TEST(LocationDamage, TheZoneFactorAppliesToThePlayersHitsOnly) {
  struct Case {
    const char* what;
    bool isPlayer, isExplosion;
    float forwarded;
  } cases[] = {
      {"the player's shot of 25 on a head of factor 10", true, false, 250.f},
      {"an NPC's strike of 25", false, false, 25.f},
      {"a blast of 25", false, true, 25.f},
  };
  for (const Case& c : cases) {
    // A new level for each case, so that damage and flags from one hit cannot leak into the next.
    DamageLevel l;
    l.open({{keys::Level, 2}});
    Npc ally = l.npc({.faction = 1}, {4.f, 0.f, 4.f});
    // A robot's health takes damage as it comes, so what the zone forwards shows in it.
    Npc n = l.npc({.faction = 3, .robotHealth = true, .health = 1000.f, .bodies = 2});
    l.world.step(kFrame);
    SceneObject* attacker = c.isPlayer ? &l.player->object() : ally.root;
    n.head->ApplyDamage(25.f, {0.f, 0.f, 1.f}, attacker->placement().position(), attacker, c.isPlayer,
                        c.isExplosion);
    EXPECT_FLOAT_EQ(n.health->hitPoints, 1000.f - c.forwarded) << c.what;
    EXPECT_EQ(n.health->explosionCheck, c.isExplosion) << c.what;
    EXPECT_EQ(n.health->attackerPos2, attacker->placement().position()) << c.what;
  }
}

// The two zones lack different links: the head loses its brain, while the chest keeps its brain
// but that brain loses its health.
TEST(LocationDamage, AZoneWithoutItsBrainOrHealthSaysSoOnEveryHitAndDoesNothingElse) {
  DamageLevel l;
  l.open({{keys::Level, 2}});
  Npc n = l.npc({.bodies = 2});
  l.world.step(kFrame);
  n.head->AIComponent.reset();
  n.chest->AIComponent->CharacterDamageComponent.reset();
  for (int i = 0; i < 3; ++i) {
    n.head->ApplyDamage(50.f, {}, {}, &l.player->object(), true, false);
    n.chest->ApplyDamage(50.f, {}, {}, &l.player->object(), true, false);
  }
  // Two zones hit three times each give six warnings, which shows that the message is not limited
  // to the first hit.
  EXPECT_EQ(test::logLinesAbout(
                l.world, LogLevel::Warning,
                "<color=red>LocationDamage:</color> NPC body part hit without reference to its main "
                "AI script component, please set reference in inspector."),
            6);
  EXPECT_FLOAT_EQ(n.health->hitPoints, 100.f);
}

TEST(LocationDamage, ABrianZoneTurnsOffForThreeSecondsPlaysItsHitAndScreamsOnce) {
  DamageLevel l;
  l.open({{keys::Level, 2}});
  Npc n = l.npc({.faction = 1, .bodies = 2});
  SceneObject& scream = l.world.createObject("Scream");
  scream.setActive(false);
  n.head->brian = true;
  n.head->scream = &scream;
  l.world.step(kFrame);
  CollisionShape* shape = n.head->object().get<CollisionShape>();
  const glm::vec3 headAt = n.head->object().placement().position();
  const glm::vec3 from = headAt + glm::vec3(0.f, 0.f, -3.f);
  // The ray starts 3 m in front of the head, runs 6 m and sees only layer 13, where the harness
  // puts the zones. All hits are searched, so another zone on the line cannot hide the head.
  const auto rayHitsHead = [&] {
    std::vector<RayHit> hits;
    l.physics.rayCastAll(from, {0.f, 0.f, 1.f}, 6.f, 1 << 13, hits);
    for (const RayHit& h : hits)
      if (h.shape == shape) return true;
    return false;
  };
  // Without this baseline, the miss expected later could come from a badly aimed ray.
  ASSERT_TRUE(rayHitsHead());

  // Stops whatever is playing, so that "gshot" can only be the work of the call below.
  n.animation->stop();
  n.head->hitbrian();
  EXPECT_TRUE(n.animation->isPlaying("gshot"));
  EXPECT_TRUE(scream.activeSelf());
  EXPECT_FALSE(shape->enabled());
  // The checks at 2.9 s and 3.1 s bracket the three seconds.
  test::runSeconds(l.world, 2.9f, kFrame);
  EXPECT_FALSE(rayHitsHead()) << "shots pass through the zone while it is off";
  test::runSeconds(l.world, 0.2f, kFrame);
  EXPECT_TRUE(shape->enabled());
  EXPECT_TRUE(rayHitsHead());

  // Hidden by hand, so a second showing would be noticed.
  scream.setActive(false);
  n.animation->stop();
  n.head->hitbrian();
  EXPECT_TRUE(n.animation->isPlaying("gshot")) << "every hit plays the reaction";
  EXPECT_FALSE(scream.activeSelf()) << "the scream shows once per enable of the zone";
}

// The zone's brian flag keeps its default of false, so neither the clip nor the switching off of
// the shape may happen.
TEST(LocationDamage, AZoneThatIsNotBriansOnlyShowsItsScream) {
  DamageLevel l;
  l.open({{keys::Level, 2}});
  Npc n = l.npc({.bodies = 2});
  SceneObject& scream = l.world.createObject("Scream");
  scream.setActive(false);
  n.head->scream = &scream;
  l.world.step(kFrame);
  n.animation->stop();
  n.head->hitbrian();
  EXPECT_TRUE(scream.activeSelf());
  EXPECT_FALSE(n.animation->isPlaying("gshot"));
  EXPECT_TRUE(n.head->object().get<CollisionShape>()->enabled());
}

// The bodies start apart: the living head's top is at 1.2 + 0.45 + 0.15 = 1.8 m, the upper chest's
// underside at 1 + 1.2 - 0.3 = 1.9 m. Contact therefore comes from the fall and not from the
// setup.
TEST(LocationDamage, ALivingNpcStopsCollidingWithARagdollAfterTheFirstContact) {
  DamageLevel l;
  l.open({{keys::Level, 2}});
  Npc living = l.npc({.faction = 1, .bodies = 2}, {0.f, 0.f, 6.f});
  // The dead one dies a little above and falls onto the living one's head.
  Npc dying = l.npc({.bodies = 2}, {0.f, 1.0f, 6.f});
  l.world.step(kFrame);
  l.shoot(dying, 500.f);
  ASSERT_TRUE(dying.health->ragdollActive);
  CollisionShape* livingHead = living.head->object().get<CollisionShape>();
  CollisionShape* deadChest = dying.chest->object().get<CollisionShape>();
  CollisionShape* deadHead = dying.head->object().get<CollisionShape>();
  EXPECT_FALSE(livingHead->ignores(*deadChest) || livingHead->ignores(*deadHead));
  test::runSeconds(l.world, 2.f, kFrame);
  // Which parts meet first depends on the fall, so any one of these pairs is enough.
  EXPECT_TRUE(livingHead->ignores(*deadChest) || livingHead->ignores(*deadHead) ||
              living.chest->object().get<CollisionShape>()->ignores(*deadChest))
      << "the falling body touched the living NPC and should be ignored from then on";
}

}  // namespace
}  // namespace sd
