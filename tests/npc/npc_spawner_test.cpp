/*
 * Checks when a spawn point creates NPCs, what each copy receives, and how the spawner's and the
 * registry's lists shrink. Tests build a SpawnYard, usually set fields on the still inactive
 * spawner, then call start() and either step the world or call Spawn directly. The expected times
 * follow from spawn windows 16 seconds apart, beginning at 15. Spawner and registry keep separate
 * lists of NPCs, so taking one out completely needs a call to each.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/npc_fixture.h"
#include "support/world_steps.h"

namespace sd {
namespace {

using test::NpcYard;

// A yard with a spawn point at (10, 0, 10) and a quiet zombie template (it notices nothing).
struct SpawnYard {
  SpawnYard() {
    yard.bake();
    yard.player({-25, 0, -25});
    SceneObject& point = yard.world.createObject("SpawnPoint");
    // The point stays inactive until start(), so a test can fill in templates, delay and cap
    // before the spawner begins to run.
    point.setActive(false);
    point.placement().setPosition({10, 0, 10});
    spawner = &point.add<NPCSpawner>();
  }
  SceneObject& zombie(const std::string& name = "Zombie") {
    return yard.npcTemplate(name, [](AI& a) {
      a.factionNum = 2;
      a.attackRange = 1.f;
      a.walkSpeed = a.runSpeed = 0.f;
    });
  }
  void start() { spawner->object().setActive(true); }
  // Game times at which the spawn count went up, over `seconds`.
  std::vector<float> spawnTimes(float seconds) {
    std::vector<float> times;
    int seen = spawner->spawnedNpcAmt;
    for (float t = 0; t < seconds; t += NpcYard::kFrame) {
      yard.world.step(NpcYard::kFrame);
      // One entry is stored per NPC, not per frame: if the count rose from 1 to 3 in one step, the
      // same time would be stored twice.
      for (; seen < spawner->spawnedNpcAmt; ++seen) times.push_back(yard.now());
    }
    return times;
  }
  NpcYard yard;
  NPCSpawner* spawner = nullptr;
};

TEST(NPCSpawner, SpawnsInTheFirstWindowAndThenInTheFirstWindowPastTheDelay) {
  SpawnYard w;
  w.spawner->NPCTemplates.push_back(&w.zombie());
  w.start();
  // Windows come at 15, 31, 47, 63 and so on. With the default delay of 30, a spawn at 15 allows
  // the next from 45, which makes it the window at 47. In the same way 47 + 30 = 77 leads to 79,
  // and 79 + 30 = 109 to 111.
  const std::vector<float> times = w.spawnTimes(115.f);
  ASSERT_EQ(times.size(), 4u);
  const float expected[] = {15.f, 47.f, 79.f, 111.f};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(times[i], expected[i], 0.05f) << i;
  EXPECT_EQ(w.spawner->Npcs.size(), 4u);
}

TEST(NPCSpawner, TheCapHoldsSpawningUntilOneOfItsNpcsDies) {
  SpawnYard w;
  w.spawner->NPCTemplates.push_back(&w.zombie());
  w.spawner->maxActiveNpcs = 2;
  w.spawner->spawnDelay = 1.f;
  w.start();
  EXPECT_EQ(w.spawnTimes(50.f).size(), 2u);  // windows at 15 and 31; 47 is held
  EXPECT_TRUE(w.spawner->pauseSpawning);
  AI* dead = w.spawner->Npcs[0].get();
  w.spawner->UnregisterSpawnedNPC(dead);
  w.yard.registry->UnregisterNPC(dead);
  dead->object().destroy();
  // The first run ended at about 50 s, so these 15 seconds reach to about 65 and contain only the
  // window at 63.
  const std::vector<float> next = w.spawnTimes(15.f);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_NEAR(next[0], 63.f, 0.05f);
}

TEST(NPCSpawner, ACopyTakesThePointsRouteHunterFlagAndIsListed) {
  SpawnYard w;
  WaypointGroup& route = w.yard.route("Route", {{10, 0, 0}, {0, 0, 10}});
  w.spawner->waypointGroup = &route;
  w.spawner->firstWaypoint = 2;
  w.spawner->huntPlayer = true;
  w.start();
  w.spawner->Spawn(&w.zombie());
  AI* npc = w.spawner->NPCInstance->get<AI>();
  ASSERT_NE(npc, nullptr);
  EXPECT_EQ(w.spawner->Npcs.size(), 1u);
  EXPECT_EQ(npc->NPCSpawnerComponent.get(), w.spawner);
  EXPECT_TRUE(npc->spawned && npc->huntPlayer);
  EXPECT_EQ(npc->waypointGroup.get(), &route);
  EXPECT_EQ(npc->firstWaypoint, 2);
  EXPECT_STREQ(npc->currentRoutine(), "attack");
  // The template sets faction 2, but a copy from a hunting point ends up in 3.
  EXPECT_EQ(npc->factionNum, 3);
  // Placed once by its own set-up and again by the point: one set of routines drives it.
  EXPECT_EQ(npc->routineRunner().count(), 3u);  // the attack, the footsteps and the model's yaw
  EXPECT_EQ(NpcYard::flatDistance(NpcYard::feetOf(*npc), {10, 0, 10}), 0.f);
}

TEST(NPCSpawner, ARobotPointPutsAboutHalfItsCopiesAtTheSecondPointAndNoneWithoutOne) {
  for (bool withSecond : {true, false}) {
    SpawnYard w;
    SceneObject& second = w.yard.world.createObject("Robot2");
    second.placement().setPosition({-10, 0, 10});
    w.spawner->robot = true;
    if (withSecond) w.spawner->robot2 = &second;
    w.start();
    SceneObject& robot = w.zombie("Robot");
    int atSecond = 0, atPoint = 0;
    for (int i = 0; i < 40; ++i) {
      w.spawner->Spawn(&robot);
      const glm::vec3 p = w.spawner->NPCInstance->placement().position();
      if (NpcYard::flatDistance(p, {-10, 0, 10}) < 0.5f) ++atSecond;
      if (NpcYard::flatDistance(p, {10, 0, 10}) < 0.5f) ++atPoint;
    }
    EXPECT_EQ(atSecond + atPoint, 40) << withSecond;
    // The choice is random, so the test accepts 8 either side of the expected 20 out of 40. The
    // sum above still has to be exactly 40, since every copy must stand at one of the two points.
    if (withSecond) {
      EXPECT_GE(atSecond, 12);
      EXPECT_LE(atSecond, 28);
    } else {
      EXPECT_EQ(atSecond, 0);
    }
  }
}

TEST(NPCSpawner, APointWithoutTemplatesWarnsOnceAndFewerThanFivePicksAmongThose) {
  {
    SpawnYard w;
    w.start();
    w.yard.run(33.f);
    EXPECT_EQ(test::logLinesAbout(w.yard.world, LogLevel::Warning, "/SpawnPoint"), 1);
    EXPECT_EQ(w.spawner->spawnedNpcAmt, 0);
  }
  {
    SpawnYard w;
    w.spawner->NPCTemplates.push_back(&w.zombie("Walker"));
    w.spawner->NPCTemplates.push_back(&w.zombie("Crawler"));
    // With a delay of 0.25 s and a cap far above the expected count, neither limit holds spawning
    // back, so enough copies appear for both names to turn up.
    w.spawner->spawnDelay = 0.25f;
    w.spawner->maxActiveNpcs = 100;
    w.start();
    w.yard.run(32.f);
    std::set<std::string> names;
    for (const auto& npc : w.spawner->Npcs) names.insert(npc->object().name());
    EXPECT_GE(w.spawner->spawnedNpcAmt, 6);
    EXPECT_EQ(names, (std::set<std::string>{"Walker", "Crawler"}));
    EXPECT_EQ(test::logLinesAbout(w.yard.world, LogLevel::Warning, "/SpawnPoint"), 0);
  }
}

TEST(NPCRegistry, RemovingAnNpcTakesEveryEntryAndAnUnlistedOneChangesNothing) {
  SpawnYard w;
  w.start();
  AI& a = w.yard.npc("A", {0, 0, 0});
  AI& b = w.yard.npc("B", {3, 0, 0});
  w.yard.run(0.1f);
  ASSERT_EQ(w.yard.registry->Npcs.size(), 2u);
  w.yard.registry->Npcs.push_back(&a);  // listed twice by a content mistake
  w.yard.registry->UnregisterNPC(&a);
  ASSERT_EQ(w.yard.registry->Npcs.size(), 1u);
  EXPECT_EQ(w.yard.registry->Npcs[0].get(), &b);
  w.yard.registry->UnregisterNPC(&a);
  EXPECT_EQ(w.yard.registry->Npcs.size(), 1u);

  w.spawner->Npcs.push_back(&b);
  // a was never on the spawner's list, so this call has to leave b in place.
  w.spawner->UnregisterSpawnedNPC(&a);
  EXPECT_EQ(w.spawner->Npcs.size(), 1u);
  w.spawner->UnregisterSpawnedNPC(&b);
  EXPECT_TRUE(w.spawner->Npcs.empty());
}

}  // namespace
}  // namespace sd
