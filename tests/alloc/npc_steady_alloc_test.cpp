// NPCs think all the time: once a yard of them has warmed up, their patrols, chases, strikes, turns,
// senses, target choice and decision records must not touch the heap.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "allocation_counter.h"
#include "engine/audio/audio_service.h"
#include "support/npc_fixture.h"
#include "support/silent_audio_backend.h"

namespace sd {
namespace {

TEST(NpcSteadyFrames, PatrolChaseStrikeAndFollowAllocateNothingOnceWarm) {
  test::NpcYard yard;
  yard.world.service<AudioService>()->setBackend(std::make_unique<test::SilentAudioBackend>());
  yard.wall("Wall", {8, 1.5f, 0}, {0.4f, 3, 10});
  yard.bake();
  yard.player({0, 0, 6});
  WaypointGroup& route = yard.route("Route", {{-12, 0, -12}, {12, 0, -12}, {12, 0, 12}});
  for (int i = 0; i < 3; ++i)
    yard.npc("Patrol" + std::to_string(i), {-10.f + 3.f * static_cast<float>(i), 0, -10}, [&](AI& a) {
      a.factionNum = 2;
      a.waypointGroup = &route;
      a.firstWaypoint = i + 1;
      a.walkSpeed = 2.f;
      a.footSteps = {"step1", "step2"};
    });
  yard.npc("Hunter", {0, 0, -4}, [](AI& a) {
    a.huntPlayer = true;
    a.walkSpeed = 1.5f;
    a.alertSnds = {"growl"};
  });
  yard.npc("Ally", {3, 0, 3}, [](AI& a) {
    a.followPlayer = true;
    a.walkSpeed = 2.f;
    a.runSpeed = 4.f;
  });
  // The player walks a circle, so chases, turns, strikes and searches keep happening.
  auto walk = [&](float seconds) {
    for (float t = 0; t < seconds; t += test::NpcYard::kFrame) {
      const float a = yard.now() * 0.15f;
      yard.movePlayer({6.f * std::cos(a), 0, 6.f * std::sin(a)});
      yard.world.step(test::NpcYard::kFrame);
    }
  };
  walk(20.f);
  auto strikesSoFar = [&] {
    float latest = -16.f;
    for (const auto& npc : yard.registry->Npcs) latest = std::max(latest, npc->attackTime);
    return latest;
  };
  const float lastStrikeBefore = strikesSoFar();
  test::allocations = 0;
  test::counting = true;
  walk(20.f);
  test::counting = false;
  EXPECT_EQ(test::allocations.load(), 0);
  EXPECT_GT(strikesSoFar(), lastStrikeBefore) << "no strike while counting: the case tests too little";
}

// A guard that first sees the player long after the warm-up, first through a row of posts: sight casts
// along a crowded line report dozens of shapes, and neither the first of those casts nor the guard's first
// chase and strikes may grow a list. A patrol has chased and struck during the warm-up meanwhile.
TEST(NpcSteadyFrames, FirstSightAlongACrowdedLineAllocatesNothing) {
  test::NpcYard yard;
  yard.world.service<AudioService>()->setBackend(std::make_unique<test::SilentAudioBackend>());
  NavStatic see;  // posts that neither carry nor block walking
  see.walkable = false;
  see.blocks = false;
  constexpr int kPosts = 60;
  for (int i = 0; i < kPosts; ++i)
    yard.box("Post" + std::to_string(i), {0, 1.5f, -6.f + 0.2f * static_cast<float>(i)}, {1.f, 3.f, 0.05f},
             &see);
  yard.bake();
  // Out of the guard's attack range while the yard warms up, so it has not cast yet; the patrol walks by.
  yard.player({0, 0, 26});
  AI& guard = yard.npc("Guard", {0, 0, -10}, [](AI& a) {
    a.factionNum = 2;
    a.standWatch = true;
    a.walkOnPatrol = false;
  });
  WaypointGroup& route = yard.route("Route", {{-20, 0, 22}, {20, 0, 22}});
  AI& patrol = yard.npc("Patrol", {-20, 0, 22}, [&](AI& a) {
    a.factionNum = 2;
    a.waypointGroup = &route;
    a.walkSpeed = 2.f;
  });
  yard.run(10.f);
  ASSERT_TRUE(guard.hits.empty()) << "the guard cast during the warm-up: the case tests too little";
  ASSERT_GT(patrol.attackTime, 0.f) << "the patrol never struck during the warm-up";

  test::allocations = 0;
  test::counting = true;
  // Behind the posts: the guard's casts cross every one of them.
  yard.movePlayer({0, 0, 10});
  std::size_t crowdedest = 0;
  for (float t = 0; t < 5.f; t += test::NpcYard::kFrame) {
    yard.world.step(test::NpcYard::kFrame);
    crowdedest = std::max(crowdedest, guard.hits.size());
  }
  // Then in the open beside them: the guard sees, chases and strikes.
  yard.movePlayer({6, 0, 0});
  yard.run(15.f);
  test::counting = false;
  EXPECT_EQ(test::allocations.load(), 0);
  EXPECT_GT(crowdedest, std::size_t{kPosts / 2}) << "the casts crossed few posts: the case tests too little";
  EXPECT_GT(guard.attackTime, 10.f) << "the guard never struck while counting: the case tests too little";
}

}  // namespace
}  // namespace sd
