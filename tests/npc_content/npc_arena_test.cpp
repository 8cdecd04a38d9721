// NPC templates placed in a level scene come alive with it: the navigation mesh is there when their
// brains are first enabled, they see the player standing among them, close in and strike.

#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>

#include "engine/anim/animation_player.h"
#include "engine/anim/state_animator.h"
#include "engine/content_library.h"
#include "engine/log.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh_service.h"
#include "engine/physics/physics_world.h"
#include "engine/world.h"
#include "npc/ai.h"
#include "support/world_steps.h"

namespace sd {
namespace {

struct NpcArena : ::testing::Test {
  World world;
  void SetUp() override {
    PhysicsWorld::install(world);
    NavMeshService::install(world).setCacheFolder({});
    world.content().setRoot(std::string(SMASHDOWN_FIXTURES) + "/npcs");
    ASSERT_TRUE(world.loadSceneNow("NpcArena"));
  }
  float distanceToPlayer(const char* npc) {
    return glm::distance(world.find(npc)->placement().position(),
                         world.find("Player")->placement().position());
  }
};

TEST_F(NpcArena, PlacedNpcsFindTheMeshWhenTheSceneStarts) {
  world.step(1.f / 60.f);
  EXPECT_EQ(test::logLinesAbout(world, LogLevel::Warning, "can't find Navmesh"), 0)
      << "an NPC enabled with the scene looked for the mesh before it was baked";
  for (const char* npc : {"zombie0", "robot1", "alien2", "granny3", "swat4"}) {
    SCOPED_TRACE(npc);
    SceneObject* o = world.find(npc);
    ASSERT_NE(o, nullptr);
    ASSERT_NE(o->get<NavAgent>(), nullptr);
    EXPECT_TRUE(o->get<NavAgent>()->isOnNavMesh());
  }
}

TEST_F(NpcArena, HostileKindsCloseInAndStrikeAtTheirOwnPace) {
  test::runSeconds(world, 1.5f, 1.f / 60.f);  // the level fades in and the player takes his start position
  const float alienStart = distanceToPlayer("alien2");
  const float zombieStart = distanceToPlayer("zombie0");
  test::runSeconds(world, 3.f, 1.f / 60.f);
  const float alienGain = alienStart - distanceToPlayer("alien2");
  const float zombieGain = zombieStart - distanceToPlayer("zombie0");
  EXPECT_GT(alienGain, 3.f) << "the alien does not come for the player";
  EXPECT_GT(zombieGain, 0.5f) << "the zombie does not come for the player";
  EXPECT_GT(alienGain, 2.f * zombieGain) << "the alien is quick and the zombie shambles";

  // Within reach the alien strikes: its model plays "shoot" at some point.
  AnimationPlayer* alien = world.find("alien2")->child(0)->get<AnimationPlayer>();
  ASSERT_NE(alien, nullptr);
  bool struck = false;
  for (int i = 0; i < 600 && !struck; ++i) {
    world.step(1.f / 60.f);
    struck = alien->isPlaying("shoot");
  }
  EXPECT_TRUE(struck) << "the alien reached the player but never struck";
  EXPECT_LT(distanceToPlayer("alien2"), 2.5f);
}

}  // namespace
}  // namespace sd
