// NPC templates placed in a level scene come alive with it: the navigation mesh is there when their
// brains are first enabled, they see the player standing among them, close in and strike.

#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>

#include "damage/character_damage.h"
#include "engine/anim/animation_player.h"
#include "engine/anim/state_animator.h"
#include "engine/content_library.h"
#include "engine/log.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh_service.h"
#include "engine/physics/box_shape.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "npc/ai.h"
#include "npc_content/npc_templates.h"
#include "player/weapon_pickup.h"
#include "scenario/kidscape.h"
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

// Height of a part of an NPC, or a failure when it has no such part.
float heightOf(SceneObject* npc, const char* path) {
  SceneObject* part = npc ? npc->findChild(path) : nullptr;
  EXPECT_NE(part, nullptr) << path;
  return part ? part->placement().position().y : 1e9f;
}

// Kills by the player's shot, as a weapon hit hands them to the health component.
void shoot(World& world, const char* npc) {
  SceneObject* o = world.find(npc);
  ASSERT_NE(o, nullptr) << npc;
  CharacterDamage* health = o->get<CharacterDamage>();
  ASSERT_NE(health, nullptr) << npc;
  SceneObject* player = world.find("Player");
  const glm::vec3 from = player->placement().position();
  health->ApplyDamage(500.f, glm::normalize(o->placement().position() - from), from,
                      Ref<SceneObject>(*player), true, false);
}

TEST_F(NpcArena, EachKindDiesItsOwnWay) {
  test::runSeconds(world, 1.5f, 1.f / 60.f);
  const float standingHips = heightOf(world.find("zombie0"), "Model/Hips");
  for (const char* npc : {"zombie0", "robot1", "golfcart"}) shoot(world, npc);
  // A swat loses one point per hit, whatever the weapon.
  for (int hit = 0; hit < 12; ++hit) shoot(world, "swat4");
  EXPECT_LE(world.find("swat4")->get<CharacterDamage>()->hitPoints, 0.f)
      << "twelve hits leave the swat alive";
  test::runSeconds(world, 3.f, 1.f / 60.f);

  // The zombie falls as a ragdoll: its zones are handed to the physics and its hips reach the ground.
  SceneObject* zombie = world.find("zombie0");
  ASSERT_NE(zombie, nullptr) << "a ragdoll stays in the level until its body is removed";
  for (const char* zone : {"Head", "Chest", "Hips", "LegL"}) {
    SceneObject* part = test::zoneOf(*zombie, zone);  // the ragdoll may hang the zones elsewhere
    ASSERT_TRUE(part && part->get<PhysicsBody>()) << zone;
    EXPECT_FALSE(part->get<PhysicsBody>()->isKinematic) << zone;
  }
  EXPECT_LT(test::zoneOf(*zombie, "Hips")->placement().position().y, standingHips * 0.5f)
      << "the zombie's ragdoll did not fall";

  // The robot stays where it stood and plays its "die" clip, lying down at the end of it.
  SceneObject* robot = world.find("robot1");
  ASSERT_NE(robot, nullptr);
  EXPECT_LT(heightOf(robot, "Model/Hips"), standingHips * 0.5f) << "the robot did not go down";

  // The swat drops its gun as a pickup and hides the one it held.
  SceneObject* swat = world.find("swat4");
  ASSERT_NE(swat, nullptr);
  CharacterDamage* swatHealth = swat->get<CharacterDamage>();
  ASSERT_NE(swatHealth, nullptr);
  ASSERT_NE(swatHealth->gunInst.get(), nullptr) << "no gun was dropped";
  EXPECT_NE(swatHealth->gunInst->get<WeaponPickup>(), nullptr);
  ASSERT_NE(swatHealth->gunObj.get(), nullptr);
  EXPECT_FALSE(swatHealth->gunObj->activeSelf()) << "the gun stays in the dead NPC's hands";
  EXPECT_LT(swatHealth->gunInst->placement().position().y, 0.5f)
      << "the dropped gun did not fall to the floor";

  // The golf cart, with one body, is replaced by its wreck.
  EXPECT_EQ(world.find("golfcart"), nullptr) << "the cart was not replaced";
  SceneObject* wreck = world.find("npc_golfcart_dead");
  ASSERT_NE(wreck, nullptr);
  SceneObject* hull = wreck->findChild("Model/Chest");
  ASSERT_NE(hull, nullptr);
  EXPECT_NE(hull->get<PhysicsBody>(), nullptr);
}

// The escape zone knows the kid by the tag on its root and hides the two markers that lead the player to
// it, its fourth and fifth children.
TEST_F(NpcArena, TheEscapeZoneRecognisesTheKid) {
  SceneObject* original = world.content().templateObject("npc_kid");
  ASSERT_NE(original, nullptr);
  SceneObject& kid = world.instantiate(*original, {10, 0, 10}, glm::quat(1, 0, 0, 0));
  SceneObject& zone = world.createObject("Escape");
  zone.placement().setPosition({14, 1, 10});
  auto& box = zone.add<BoxShape>();
  box.size = {2, 2, 2};
  box.isTrigger = true;
  zone.add<kidscape>();
  test::runSeconds(world, 0.5f, 1.f / 60.f);
  EXPECT_EQ(world.prefs().get("Kid"), 0) << "the zone reacted before the kid came";
  ASSERT_TRUE(kid.child(3) && kid.child(4));
  EXPECT_TRUE(kid.child(3)->activeSelf());

  kid.get<NavAgent>()->warp({14, 0, 10});
  test::runSeconds(world, 0.2f, 1.f / 60.f);
  EXPECT_EQ(world.prefs().get("Kid"), 1) << "the zone did not see the kid";
  EXPECT_FALSE(kid.child(3)->activeSelf());
  EXPECT_FALSE(kid.child(4)->activeSelf());
}

}  // namespace
}  // namespace sd
