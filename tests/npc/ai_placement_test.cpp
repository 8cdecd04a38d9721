/*
 * Checks what an NPC settles when it is placed or enabled: its first routine, its speed, its place
 * in shared counters and lists, and whether its life bar shows. Preferences and routes are set up
 * before the NPC is created, because they are read as it comes alive. Several results are
 * therefore checked without stepping the world, while those that depend on a routine or on
 * destruction get a short run first. One last test covers movement orders to a golf cart.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/ui/ui_elements.h"
#include "game_state/keys.h"
#include "player/fps_player.h"
#include "support/npc_fixture.h"
#include "support/world_steps.h"

namespace sd {
namespace {

using test::NpcYard;

// The settings have an order of precedence. A hunter attacks even though it has a route, a guard
// stands watch even though it has one, and an NPC with neither flag patrols if it has a route and
// watches if not.
TEST(AIPlacement, FirstRoutineFollowsHunterRouteAndWatchSettings) {
  struct Case {
    const char* name;
    bool hunter, standWatch, withRoute;
    int firstWaypoint;
    const char* routine;
  } cases[] = {
      {"hunter", true, false, true, 1, "attack"},
      {"patroller", false, false, true, 1, "patrol"},
      {"guard", false, true, true, 1, "watch"},
      {"no route", false, false, false, 1, "watch"},
      {"second waypoint", false, false, true, 2, "patrol"},
  };
  for (const auto& c : cases) {
    NpcYard yard;
    yard.bake();
    yard.player({0, 0, -20});
    WaypointGroup& route = yard.route("Route", {{5, 0, 5}, {10, 0, 5}});
    AI& npc = yard.npc("Zombie", {0, 0, 0}, [&](AI& a) {
      a.huntPlayer = c.hunter;
      a.standWatch = c.standWatch;
      a.firstWaypoint = c.firstWaypoint;
      if (c.withRoute) a.waypointGroup = &route;
    });
    yard.run(0.1f);
    EXPECT_STREQ(npc.currentRoutine(), c.routine) << c.name;
    // The setup assigns no faction, so the 3 comes from the hunter setting, as do the range and
    // the target below.
    EXPECT_EQ(npc.factionNum, c.hunter ? 3 : 1) << c.name;
    if (c.hunter) {
      EXPECT_EQ(npc.attackRange, 5.f);
      EXPECT_EQ(npc.target.get(), yard.playerBody);
      EXPECT_FLOAT_EQ(npc.targetEyeHeight, 0.5f);  // a quarter of the 2 m body
    }
    if (std::string(c.routine) == "patrol") {
      const glm::vec3 first = route.wayPoint(c.firstWaypoint - 1)->placement().position();
      EXPECT_EQ(npc.curWayPoint.get(), route.wayPoint(c.firstWaypoint - 1)) << c.name;
      // The post moves from where the NPC was placed to its first waypoint, 5 m or more away.
      EXPECT_EQ(npc.startPosition, first) << c.name;
    }
    EXPECT_EQ(npc.searchMask, 1059841) << c.name;
  }
}

TEST(AIPlacement, AnNpcOffTheMeshSaysSoAndStaysInert) {
  NpcYard yard;
  yard.bake();
  yard.player({0, 0, -20});
  AI& npc = yard.npc("Floater", {0, 30, 0});
  yard.run(2.f);
  // Exactly one warning in two seconds: the failed placement is reported once, not on each step.
  EXPECT_EQ(
      test::logLinesAbout(yard.world, LogLevel::Warning,
                          "<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene or "
                          "reposition NPC closer to navmesh."),
      1);
  EXPECT_STREQ(npc.currentRoutine(), "");
  EXPECT_FALSE(npc.routineRunning("PlayFootSteps"));
  // Being the last entry, it also shows that no later decision was made.
  EXPECT_STREQ(npc.decisions().last().event, "navmesh");
}

TEST(AIPlacement, AFirstWaypointOutsideTheRouteStandsWatchAndNamesTheNpc) {
  // A route of two accepts 1 and 2. These values give the indices -1, 2 and -3, which fall below
  // and beyond it.
  for (int first : {0, 3, -2}) {
    NpcYard yard;
    yard.bake();
    yard.player({0, 0, -20});
    WaypointGroup& route = yard.route("Route", {{5, 0, 5}, {10, 0, 5}});
    AI& npc = yard.npc("Lost", {0, 0, 0}, [&](AI& a) {
      a.waypointGroup = &route;
      a.firstWaypoint = first;
    });
    yard.run(0.5f);
    EXPECT_STREQ(npc.currentRoutine(), "watch") << first;
    // The warning has to carry both the object's path and the name of the setting, so that the NPC
    // can be found in a large level.
    EXPECT_EQ(test::logLinesAbout(yard.world, LogLevel::Warning, "/Lost"), 1) << first;
    EXPECT_EQ(test::logLinesAbout(yard.world, LogLevel::Warning, "firstWaypoint"), 1) << first;
  }
}

TEST(AIPlacement, LevelRaisesWalkingSpeedAtEveryEnableExceptForGrannyBrianAndSwat) {
  struct Case {
    const char* kind;
    float afterFirst, afterSecond;
  } cases[] = {{"zombie", 1.3f, 1.6f}, {"granny", 1.f, 1.f}, {"brian", 1.f, 1.f}, {"swat", 1.f, 1.f}};
  for (const auto& c : cases) {
    NpcYard yard;
    // The level must be stored before the NPC is created, since the first enable already uses it.
    yard.world.prefs().set(keys::Level, 10);
    yard.bake();
    yard.player({0, 0, -20});
    const std::string kind = c.kind;
    AI& npc = yard.npc(kind, {0, 0, 0}, [&](AI& a) {
      a.granny = kind == "granny";
      a.brian = kind == "brian";
      a.swat = kind == "swat";
    });
    EXPECT_NEAR(npc.walkSpeed, c.afterFirst, 1e-5f) << kind;
    // Switching off and on enables the NPC again. The rise adds to the current speed without a
    // reset, so level 10 takes it from 1 to 1.3 and then 1.6.
    npc.object().setActive(false);
    npc.object().setActive(true);
    EXPECT_NEAR(npc.walkSpeed, c.afterSecond, 1e-5f) << kind;
  }
}

TEST(AIPlacement, GranniesCountThemselvesUpToFive) {
  NpcYard yard;
  yard.bake();
  yard.player({0, 0, -20});
  // The count lives in the world's preferences, so the NPCs share it. The sixth granny finds it at
  // 5 and leaves it there.
  const int expected[] = {1, 2, 3, 4, 5, 5};
  for (int i = 0; i < 6; ++i) {
    yard.npc("Granny" + std::to_string(i), {static_cast<float>(i * 2), 0, 0}, [](AI& a) { a.granny = true; });
    EXPECT_EQ(yard.world.prefs().get(keys::Grannynumber), expected[i]);
  }
}

TEST(AIPlacement, LifeBarShowsForSwatAlwaysAndForGrannyOnlyInSurvival) {
  struct Case {
    bool granny, swat;
    int survival;
    bool shown;
  } cases[] = {
      {true, false, 0, false}, {true, false, 1, true}, {false, true, 0, true}, {false, true, 1, true}};
  for (const auto& c : cases) {
    NpcYard yard;
    yard.world.prefs().set(keys::SurvivalMode, c.survival);
    yard.bake();
    yard.player({0, 0, -20});
    AI& npc = yard.npc("Tough", {0, 0, 0}, [&](AI& a) {
      a.granny = c.granny;
      a.swat = c.swat;
    });
    // The bar is the template's second child, and the name check guards against a reordered
    // template.
    ASSERT_EQ(npc.lifebarobj.get(), npc.object().child(1));
    ASSERT_EQ(npc.lifebarobj->name(), "LifeBar");
    EXPECT_EQ(npc.lifebarobj->activeSelf(), c.shown) << c.granny << c.survival;
    // The routine that updates the bar must run exactly when the bar is shown, so a hidden bar
    // costs no updates.
    EXPECT_EQ(npc.routineRunning("lifebar"), c.shown) << c.granny << c.survival;
  }
}

TEST(AIPlacement, PresenceDrawKeepsOrDestroysAndOnlyKeptNpcsAreListed) {
  // Chances of 1 and 0 make the random draw certain, so no seed is needed.
  for (float chance : {1.f, 0.f}) {
    NpcYard yard;
    yard.bake();
    yard.player({0, 0, -20});
    AI& npc = yard.npc("Maybe", {0, 0, 0}, [&](AI& a) { a.randomSpawnChance = chance; });
    // The reference outlives the object and turns empty when it is destroyed. After the run `npc`
    // may dangle, so the checks go through `body`.
    Ref<SceneObject> body = &npc.object();
    yard.run(0.1f);
    if (chance == 1.f) {
      ASSERT_TRUE(body);
      ASSERT_EQ(yard.registry->Npcs.size(), 1u);
      EXPECT_EQ(yard.registry->Npcs[0].get(), body->get<AI>());
    } else {
      EXPECT_FALSE(body);
      EXPECT_TRUE(yard.registry->Npcs.empty());
    }
  }
}

}  // namespace
}  // namespace sd

namespace sd {
namespace {

TEST(AIPlacement, TheGrannyCounterShowsTheCountCappedAtFive) {
  test::NpcYard yard;
  yard.bake();
  yard.player({0, 0, -20});
  // The player's granny counter: an object whose first child holds the text.
  SceneObject& counter = yard.world.createObject("Grannys");
  // Starts hidden, so that the active check in the loop shows a granny has switched it on.
  counter.setActive(false);
  UiText& text = yard.world.createObject("Count", &counter).add<UiText>();
  FPSPlayer& player = yard.playerBody->add<FPSPlayer>();
  player.grannys = &counter;
  // The player must be linked to the camera before the first granny is placed, as the text is
  // checked right after each one without a step.
  yard.world.findComponent<CameraControl>()->FPSPlayerComponent = &player;
  const char* shown[] = {"x1", "x2", "x3", "x4", "x5", "x5"};
  for (int i = 0; i < 6; ++i) {
    yard.npc("Granny" + std::to_string(i), {static_cast<float>(i * 2), 0, 0}, [](AI& a) { a.granny = true; });
    EXPECT_TRUE(counter.activeSelf());
    EXPECT_EQ(text.text, shown[i]);
  }
}

TEST(AIPlacement, TheGolfCartsMovementOrdersOnlySetTheDestination) {
  test::NpcYard yard;
  yard.bake();
  yard.player({0, 0, -20});
  AI& cart = yard.npc("Cart", {0, 0, 0}, [](AI& a) {
    a.golfcar = true;
    a.walkSpeed = 2.f;
  });
  NavAgent& agent = *cart.agent;
  // Stopped beforehand, so that an order which set the agent moving again would show in isStopped.
  agent.stop();
  const float speed = agent.speed;
  const float steps = cart.stepInterval;
  // Gives the order a speed that it must not pass on to the agent. The agent's speed and the step
  // interval are compared with the values recorded above.
  cart.speedAmt = 5.f;
  cart.TravelToPoint({8, 0, 8});
  EXPECT_EQ(agent.destination(), glm::vec3(8, 0, 8));
  EXPECT_TRUE(agent.isStopped);
  EXPECT_EQ(agent.speed, speed);
  EXPECT_EQ(cart.stepInterval, steps);
}

}  // namespace
}  // namespace sd
