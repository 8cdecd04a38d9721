/*
 * Checks how an NPC follows a waypoint route: the order it takes the points in, its speed on the
 * way, where it starts and what it does when a point disappears. The tests build a route, hand it
 * to an NPC or to a spawner, step the world, and read the current waypoint, the speeds and the
 * routine name. The player is kept 25 m behind the origin so that patrolling is not interrupted by
 * an attack.
 */
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "support/npc_fixture.h"

namespace sd {
namespace {

using test::NpcYard;

// Which waypoints (0-based) the NPC heads for, in order, over `seconds`: the current waypoint each
// time it changes.
std::vector<int> waypointsVisited(NpcYard& yard, AI& npc, WaypointGroup& route, float seconds) {
  // Records a waypoint only when it differs from the one a frame earlier, so frames heading for 0,
  // 0, 1, 1, 0 give 0, 1, 0. A null waypoint is not recorded but still becomes `last`, so
  // returning to the same point after a gap counts again.
  std::vector<int> order;
  const SceneObject* last = nullptr;
  for (float t = 0; t < seconds; t += NpcYard::kFrame) {
    yard.world.step(NpcYard::kFrame);
    const SceneObject* now = npc.curWayPoint.get();
    if (now != last && now) order.push_back(route.indexOf(*now));
    last = now;
  }
  return order;
}

TEST(AIPatrol, RoutesAreWalkedForthAndBackOrOnceToTheLastWaypoint) {
  struct Case {
    const char* name;
    std::vector<glm::vec3> points;
    bool once;
    std::vector<int> order;  // prefix of the waypoints headed for
    bool standsAtLast;
  } cases[] = {
      {"two", {{6, 0, 0}, {-6, 0, 0}}, false, {0, 1, 0, 1, 0}, false},
      {"three", {{6, 0, 6}, {6, 0, -6}, {-6, 0, -6}}, false, {0, 1, 2, 1, 0, 1}, false},
      {"three once", {{6, 0, 6}, {6, 0, -6}, {-6, 0, -6}}, true, {0, 1, 2}, true},
  };
  for (const auto& c : cases) {
    NpcYard yard;
    yard.bake();
    yard.player({0, 0, -25});
    SceneObject& group = yard.world.createObject("Route");
    for (std::size_t i = 0; i < c.points.size(); ++i)
      yard.world.createObject(fmt::format("P{}", i), &group).placement().setPosition(c.points[i]);
    WaypointGroup& route = group.add<WaypointGroup>();
    AI& npc = yard.npc("Walker", {0, 0, 0}, [&](AI& a) {
      a.waypointGroup = &route;
      a.patrolOnce = c.once;
      a.walkSpeed = 4.f;
      a.factionNum = 2;
      a.attackRange = 1.f;  // keeps the player out of it
    });
    // Forty seconds is ample: the longest expected prefix needs about 8.5 m plus four legs of 12
    // m, some 14 s at 4 m/s.
    std::vector<int> order = waypointsVisited(yard, npc, route, 40.f);
    // The length must be checked before the resize, which would fill a short list with zeros and
    // blur the comparison.
    ASSERT_GE(order.size(), c.order.size()) << c.name;
    order.resize(c.order.size());
    EXPECT_EQ(order, c.order) << c.name;
    // The order is compared only as a prefix, so the end of a one-way route is proved here: the
    // NPC watches, with the last waypoint as its post.
    if (c.standsAtLast) {
      EXPECT_STREQ(npc.currentRoutine(), "watch") << c.name;
      EXPECT_EQ(npc.startPosition, c.points.back()) << c.name;
      EXPECT_LT(NpcYard::flatDistance(NpcYard::feetOf(npc), c.points.back()), 2.5f) << c.name;
    }
  }
}

TEST(AIPatrol, ASpawnedNpcRunsToItsFirstWaypointAndWalksFromThenOn) {
  NpcYard yard;
  yard.bake();
  yard.player({0, 0, -25});
  WaypointGroup& route = yard.route("Route", {{0, 0, 12}, {0, 0, -12}});
  SceneObject& point = yard.world.createObject("Spawn");
  auto& spawner = point.add<NPCSpawner>();
  spawner.waypointGroup = &route;
  SceneObject& model = yard.npcTemplate("Zombie", [](AI& a) {
    a.walkSpeed = 2.f;
    a.runSpeed = 5.f;
    a.factionNum = 2;
    a.attackRange = 1.f;
  });
  spawner.Spawn(&model);
  AI* npc = spawner.NPCInstance->get<AI>();
  ASSERT_NE(npc, nullptr);
  EXPECT_TRUE(npc->spawned);
  // The NPC runs while this is false, and reaching the first waypoint sets it.
  EXPECT_FALSE(npc->walkOnPatrol);
  yard.run(1.f);
  EXPECT_FLOAT_EQ(npc->speedAmt, 5.f);
  EXPECT_FLOAT_EQ(npc->agent->speed, 5.f);
  // Heading for the second waypoint means the first has been reached. It is 12 m away, under 3 s
  // at 5 m/s.
  yard.runUntil([&] { return npc->curWayPoint.get() == route.wayPoint(1); }, 10.f);
  EXPECT_TRUE(npc->walkOnPatrol);
  // The walking speed is not expected at once, so the patrol gets a moment to apply it.
  yard.run(0.7f);
  EXPECT_FLOAT_EQ(npc->speedAmt, 2.f);
  EXPECT_STREQ(npc->currentRoutine(), "patrol");
}

TEST(AIPatrol, RouteChildrenInOrderAndFirstWaypointIsOneBased) {
  NpcYard yard;
  yard.bake();
  yard.player({0, 0, -25});
  WaypointGroup& route = yard.route("Route", {{8, 0, 0}, {0, 0, 8}, {-8, 0, 0}});
  ASSERT_EQ(route.count(), 3);
  EXPECT_EQ(route.wayPoint(0)->name(), "Route_0");
  EXPECT_EQ(route.wayPoint(1)->name(), "Route_1");
  EXPECT_EQ(route.wayPoint(2)->name(), "Route_2");
  AI& npc = yard.npc("Walker", {0, 0, 0}, [&](AI& a) {
    a.waypointGroup = &route;
    a.firstWaypoint = 2;
    a.walkSpeed = 3.f;
  });
  // Waypoint 2 counted from one is index 1, the point at z = 8. It is chosen on placement, before
  // the first step.
  EXPECT_EQ(npc.curWayPoint.get(), route.wayPoint(1));
  yard.run(1.f);
  // The NPC starts exactly 8 m from that point, so a smaller distance shows it is approaching.
  EXPECT_LT(NpcYard::flatDistance(NpcYard::feetOf(npc), {0, 0, 8}), 8.f);
  EXPECT_EQ(npc.agent->destination().z, 8.f);
}

TEST(AIPatrol, ARemovedCurrentWaypointHandsOverToWatch) {
  NpcYard yard;
  yard.bake();
  yard.player({0, 0, -25});
  WaypointGroup& route = yard.route("Route", {{8, 0, 0}, {-8, 0, 0}});
  AI& npc = yard.npc("Walker", {0, 0, 0}, [&](AI& a) { a.waypointGroup = &route; });
  yard.run(0.5f);
  ASSERT_STREQ(npc.currentRoutine(), "patrol");
  // Destroys the point the NPC is walking to while the route itself stays, so the patrol has to
  // notice the loss on its own.
  route.wayPoint(0)->destroy();
  yard.run(0.7f);
  EXPECT_STREQ(npc.currentRoutine(), "watch");
  EXPECT_TRUE(npc.routineRunning("StandWatch"));
  EXPECT_FALSE(npc.routineRunning("Patrol"));
}

}  // namespace
}  // namespace sd
