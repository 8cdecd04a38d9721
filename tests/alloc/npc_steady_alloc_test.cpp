// NPCs think all the time: once a yard of them has warmed up, their patrols, chases, strikes, turns,
// senses, target choice and decision records must not touch the heap.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "allocation_counter.h"
#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_service.h"
#include "support/npc_fixture.h"

namespace sd {
namespace {

// Plays nothing and keeps nothing: the recording test backend grows its list, a device does not.
class SilentBackend : public AudioBackend {
 public:
  void start(const AudioPlay&) override {}
  void stop(AudioSourceId) override {}
  void setListener(const glm::vec3&, const glm::quat&) override {}
};

TEST(NpcSteadyFrames, PatrolChaseStrikeAndFollowAllocateNothingOnceWarm) {
  test::NpcYard yard;
  yard.world.service<AudioService>()->setBackend(std::make_unique<SilentBackend>());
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

}  // namespace
}  // namespace sd
