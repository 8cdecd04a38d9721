/*
 * Plays two scripted trigger scenes with real NPCs on a baked yard: a guide who leads the player
 * through linked MoveTriggers, and a kid who walks into an escape zone. Both tests build their
 * zones switched off, fill in the fields, then activate them and let the yard run. Progress is
 * read from flags, positions and a saved count, with time limits on the walks.
 */
#include <gtest/gtest.h>

#include "engine/physics/box_shape.h"
#include "engine/physics/sphere_shape.h"
#include "game_state/keys.h"
#include "scenario/kidscape.h"
#include "scenario/move_trigger.h"
#include "support/npc_fixture.h"

namespace sd {
namespace {

// A trigger box of 4 m at `centre` carrying component T.
template <class T>
T& zone(test::NpcYard& yard, const std::string& name, glm::vec3 centre) {
  // The zone is returned inactive, so the caller can set the component's fields first and must
  // then activate the object itself.
  SceneObject& z = yard.world.createObject(name);
  z.setActive(false);
  z.placement().setPosition(centre);
  auto& box = z.add<BoxShape>();
  box.size = {4, 3, 4};
  box.isTrigger = true;
  T& t = z.add<T>();
  return t;
}

TEST(LeadChain, TheNpcWalksAheadOneLinkAtATimeAndWaitsForThePlayer) {
  test::NpcYard yard;
  yard.bake();
  // Far outside the first box, which spans -2 to 2 m in x and z, so the chain cannot start yet.
  yard.player({0, 0, -20});
  AI& guide = yard.npc("Guide", {0, 0, 0}, [](AI& a) { a.standWatch = true; });
  SceneObject& pointA = yard.world.createObject("PointA");
  pointA.placement().setPosition({0, 0, 10});
  SceneObject& pointB = yard.world.createObject("PointB");
  pointB.placement().setPosition({10, 0, 10});

  MoveTrigger& first = zone<MoveTrigger>(yard, "Link1", {0, 1, 0});
  MoveTrigger& second = zone<MoveTrigger>(yard, "Link2", {0, 1, 10});
  first.npcToMove = &guide;
  first.movePosition = &pointA;
  first.isStartingTrigger = true;
  first.nextMoveTrigger = &second;
  second.npcToMove = &guide;
  second.movePosition = &pointB;
  first.object().setActive(true);
  // The second link is switched on here as well, so finding it off after the run shows that the
  // first link did that.
  second.object().setActive(true);
  yard.run(0.5f);
  EXPECT_TRUE(guide.leadPlayer);
  EXPECT_FALSE(guide.followOnUse);
  EXPECT_FALSE(second.object().activeSelf()) << "only the first link starts on";

  yard.run(2.f);
  EXPECT_LT(test::NpcYard::flatDistance(test::NpcYard::feetOf(guide), {0, 0, 0}), 1.f)
      << "waits for the player";
  yard.movePlayer({0, 0, 1});
  yard.run(0.2f);
  EXPECT_TRUE(first.moved);
  EXPECT_TRUE(guide.followed);
  EXPECT_TRUE(second.object().activeSelf());
  // runUntil gives back the time it took, so a value below the limit means the condition was met
  // and not that time ran out.
  const float walk = yard.runUntil([&] { return first.rotated; }, 20.f);
  EXPECT_LT(walk, 20.f) << "the guide reached the first point";
  EXPECT_FALSE(guide.followed);
  EXPECT_FALSE(first.object().activeSelf());

  // The player goes back to the finished first link: nothing moves.
  yard.movePlayer({0, 0, 0});
  yard.run(2.f);
  // The distance allows for the guide stopping short of the exact point; going on to PointB would
  // put it about 10 m away.
  EXPECT_LT(test::NpcYard::flatDistance(test::NpcYard::feetOf(guide), {0, 0, 10}), 2.6f);
  // Then catches up at the second link: the guide goes on.
  yard.movePlayer({0, 0, 9});
  EXPECT_LT(yard.runUntil([&] { return second.rotated; }, 25.f), 25.f);
  EXPECT_LT(test::NpcYard::flatDistance(test::NpcYard::feetOf(guide), {10, 0, 10}), 2.6f);
}

TEST(KidEscape, AKidReachingTheZoneIsSafeAndCounted) {
  test::NpcYard yard;
  yard.bake();
  yard.player({0, 0, -20});
  AI& kid = yard.npc("Kid", {0, 0, 0}, [](AI& a) { a.standWatch = true; });
  kid.object().setTag("kid1");
  // The zone hides children 3 and 4, so the kid needs at least five.
  for (int i = 0; i < 5; ++i) yard.world.createObject("Part" + std::to_string(i), &kid.object());
  kidscape& escape = zone<kidscape>(yard, "Escape", {0, 1, 8});
  escape.escapePosition = {20, 0, 20};
  escape.object().setActive(true);
  yard.run(0.5f);
  EXPECT_EQ(yard.world.prefs().get(keys::Kid), 0);
  kid.GoToPosition({0, 0, 8}, false);
  // The lambda captures nothing and takes the kid as a parameter, because the temporary lambda is
  // gone after this statement while the routine may still run.
  kid.startRoutine("walk", [](AI& k) -> Routine {
    k.TravelToPoint({0, 0, 8});
    co_return;
  }(kid));
  EXPECT_LT(yard.runUntil([&] { return yard.world.prefs().get(keys::Kid) == 1; }, 20.f), 20.f);
  EXPECT_EQ(kid.object().placement().position(), glm::vec3(20, 0, 20));
  EXPECT_FALSE(kid.object().get<NavAgent>()->enabled());
  const std::size_t childCount = kid.object().childCount();
  ASSERT_GE(childCount, 5u);
  EXPECT_FALSE(kid.object().child(3)->activeSelf());
  EXPECT_FALSE(kid.object().child(4)->activeSelf());
  // The walk would pull the kid back towards z = 8 if it were still running, so an unchanged
  // position a second later shows that it ended.
  yard.run(1.f);
  EXPECT_EQ(kid.object().placement().position(), glm::vec3(20, 0, 20)) << "its routines are stopped";
}

}  // namespace
}  // namespace sd
