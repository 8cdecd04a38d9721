/*
 * Runs small scenes through a World and checks when scenario components show, hide, switch on or
 * destroy things. The zone tests share a fixture with physics installed, put bodies in or out of a
 * trigger box and step the world so that the overlap is noticed. The content tests write
 * preference flags, add the component to an inactive group, fill in its fields and only then
 * activate the group, which makes it decide. The last two tests let time pass and look on both
 * sides of a delay.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_service.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/box_shape.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_shape.h"
#include "engine/scene_object.h"
#include "engine/ui/ui_elements.h"
#include "engine/world.h"
#include "game_state/keys.h"
#include "scenario/activatenext.h"
#include "scenario/edge_climb_trigger_activate.h"
#include "scenario/mode_gate.h"
#include "scenario/monster_item_trap.h"
#include "scenario/monster_trigger.h"
#include "scenario/screamslow.h"
#include "scenario/wave.h"
#include "support/world_steps.h"

namespace sd {
namespace {

constexpr float kStep = Time::kDefaultFixedStep;

struct ZoneFixture : ::testing::Test {
  World world;
  // Declared after world because members are initialised in declaration order, and install takes a
  // World that must already be built.
  PhysicsWorld& physics = PhysicsWorld::install(world);

  // A 2 m trigger box at the origin.
  SceneObject& zone(const char* name) {
    SceneObject& z = world.createObject(name);
    auto& box = z.add<BoxShape>();
    // Centred on the origin, the box reaches 1 m each way: a body at x = 0 or 0.5 is inside, one
    // at 10 well outside.
    box.size = {2, 2, 2};
    box.isTrigger = true;
    return z;
  }
  // A small sphere tagged as given, standing `x` metres from the origin.
  SceneObject& body(const char* name, const char* tag, float x) {
    SceneObject& b = world.createObject(name);
    b.setTag(tag);
    b.placement().setPosition({x, 0, 0});
    b.add<SphereShape>();
    return b;
  }
  SceneObject& npc(const char* name) { return world.createObject(name); }
  void steps(int n) {
    for (int i = 0; i < n; ++i) world.step(kStep);
  }
};

TEST_F(ZoneFixture, AmbushZoneHidesItsNpcsUntilThePlayerWalksInThenGoesAway) {
  SceneObject& a = npc("ZombieA");
  SceneObject& b = npc("ZombieB");
  SceneObject& z = zone("Ambush");
  // The empty reference sits between the two real ones, so ZombieB is reached only if the trigger
  // skips the gap and carries on.
  z.add<MonsterTrigger>().npcsToTrigger = {Ref<SceneObject>(a), Ref<SceneObject>(), Ref<SceneObject>(b)};
  SceneObject& crate = body("Crate", "Untagged", 0.f);  // something else inside does not spring it
  steps(2);
  // Both NPCs were created active, so finding them inactive shows that the trigger hid them and
  // that the crate did not bring them back.
  EXPECT_FALSE(a.activeSelf());
  EXPECT_FALSE(b.activeSelf());
  SceneObject& player = body("Player", "Player", 10.f);
  steps(2);
  EXPECT_FALSE(a.activeSelf()) << "the player is still outside";
  player.placement().setPosition({0.5f, 0, 0});
  steps(2);
  EXPECT_TRUE(a.activeSelf());
  EXPECT_TRUE(b.activeSelf());
  EXPECT_EQ(world.find("Ambush"), nullptr) << "the zone fires once and is destroyed";
  (void)crate;
}

TEST_F(ZoneFixture, TrappedObjectShowsItsNpcsOnEveryUse) {
  SceneObject& a = npc("Granny");
  SceneObject& chest = world.createObject("Chest");
  auto& trap = chest.add<MonsterItemTrap>();
  trap.npcsToTrigger = {Ref<SceneObject>(a), Ref<SceneObject>()};
  steps(1);
  EXPECT_FALSE(a.activeSelf());
  trap.ActivateObject();
  EXPECT_TRUE(a.activeSelf());
  // Hidden again by hand, otherwise the next check would pass even if the second use did nothing.
  a.setActive(false);
  trap.ActivateObject();
  EXPECT_TRUE(a.activeSelf()) << "the trap stays armed";
  EXPECT_NE(world.find("Chest"), nullptr);
}

TEST_F(ZoneFixture, ClimbZoneSwitchesItsClimbingTriggerOnForAnything) {
  SceneObject& ledge = world.createObject("Ledge");
  ledge.placement().setPosition({20, 0, 0});
  auto& climb = ledge.add<BoxShape>();
  climb.isTrigger = true;
  // Only the shape is disabled while the ledge object stays active, so the checks below read
  // enabled() and not activeSelf().
  climb.setEnabled(false);
  zone("ClimbStart").add<EdgeClimbTriggerActivate>().triggerToActivate = Ref<BoxShape>(climb);
  steps(2);
  EXPECT_FALSE(climb.enabled());
  body("Barrel", "Untagged", 0.f);
  steps(2);
  EXPECT_TRUE(climb.enabled());
}

TEST(WaveContent, StaysOnlyForTheChosenKind) {
  struct Case {
    bool robot, alien;
    const char* key;
    bool stays;
  };
  // With neither field ticked the group needs Easy or Easy1; robot needs Robot or Robot1, alien
  // needs Alien or Alien1. With both ticked alien wins: the Robot flag alone removes the group and
  // the Alien flag keeps it.
  const Case cases[] = {
      {false, false, nullptr, false},     {false, false, keys::Easy, true}, {false, false, keys::Easy1, true},
      {false, false, keys::Robot, false}, {true, false, keys::Robot, true}, {true, false, keys::Robot1, true},
      {true, false, keys::Easy, false},   {false, true, keys::Alien, true}, {false, true, keys::Alien1, true},
      {true, true, keys::Robot, false},   {true, true, keys::Alien, true},  {false, true, keys::Easy1, false},
  };
  for (const Case& c : cases) {
    World world;
    if (c.key) world.prefs().set(c.key, 1);
    SceneObject& group = world.createObject("Group");
    // Inactive while the component is added, so it cannot decide before robot and alien are set.
    group.setActive(false);
    auto& w = group.add<wave>();
    w.robot = c.robot;
    w.alien = c.alien;
    group.setActive(true);  // the level loads
    // No step runs in between: the component has to switch its own group off during
    // setActive(true).
    EXPECT_EQ(group.activeSelf(), c.stays)
        << "robot " << c.robot << " alien " << c.alien << " key " << (c.key ? c.key : "none");
  }
  World world;
  world.prefs().set(keys::Easy, 2);  // flags count only when exactly 1
  SceneObject& group = world.createObject("Group");
  group.setActive(false);
  group.add<wave>();
  group.setActive(true);
  EXPECT_FALSE(group.activeSelf());
}

TEST(ModeContent, StaysOnlyInTheTickedModes) {
  struct Case {
    int assault, survival, nonStop;
    bool levelMode, survivalTicked, assaultTicked;
    bool stays;
  };
  // A run with assault and survival both at 0 is level mode, whatever non-stop holds. Both at 1 do
  // not satisfy a gate ticked for survival alone, and a survival flag of 2 does not count as
  // survival.
  const Case cases[] = {
      {0, 0, 0, true, false, false, true},  {0, 0, 1, true, false, false, true},
      {0, 1, 0, true, false, false, false}, {0, 1, 0, false, true, false, true},
      {1, 0, 0, false, true, false, false}, {1, 0, 0, false, false, true, true},
      {1, 1, 0, false, true, false, false}, {0, 2, 0, false, true, false, false},
  };
  for (const Case& c : cases) {
    World world;
    world.prefs().set(keys::Assault, c.assault);
    world.prefs().set(keys::SurvivalMode, c.survival);
    world.prefs().set(keys::NonStopMode, c.nonStop);
    SceneObject& group = world.createObject("Waves");
    group.setActive(false);
    auto& gate = group.add<ModeGate>();
    gate.levelMode = c.levelMode;
    gate.survival = c.survivalTicked;
    gate.assault = c.assaultTicked;
    group.setActive(true);
    EXPECT_EQ(group.activeSelf(), c.stays)
        << "assault " << c.assault << " survival " << c.survival << " non-stop " << c.nonStop;
  }
}

TEST(ModeContent, FirstLevelOnlyContentWaitsForANewPlayersFirstLevel) {
  struct Case {
    int level, unlock;
    bool stays;
  };
  // An unlock value of 0 or 1 still counts as a new player. With unlock 2 the content goes even
  // though level 1 is being played.
  for (const Case c : {Case{1, 1, true}, Case{1, 0, true}, Case{1, 2, false}, Case{2, 2, false}}) {
    World world;
    world.prefs().set(keys::Level, c.level);
    world.prefs().set(keys::LevelUnlock, c.unlock);
    SceneObject& intro = world.createObject("Intro");
    intro.setActive(false);
    auto& gate = intro.add<ModeGate>();
    gate.levelMode = true;
    gate.firstLevelOnly = true;
    intro.setActive(true);
    EXPECT_EQ(intro.activeSelf(), c.stays) << "level " << c.level << " unlocked " << c.unlock;
  }
}

// Hostiles that stand in every assault and survival run, and in the level mode only with the zombies:
// the zombie toggle is read as the zombies' own kind gate reads it (exactly 1 of "Easy" or "Easy1").
TEST(ModeContent, ZombieToggleNarrowsOnlyTheLevelMode) {
  struct Case {
    int assault, survival, easy, easy1;
    bool stays;
  };
  // With assault and survival at 0, Easy or Easy1 must be exactly 1, so 2 and -1 remove the group.
  // Once either mode is 1, it stays with both zombie flags at 0.
  const Case cases[] = {
      {0, 0, 0, 0, false}, {0, 0, 1, 0, true}, {0, 0, 0, 1, true},   {0, 0, 2, 0, false},
      {1, 0, 0, 0, true},  {0, 1, 0, 0, true}, {0, 0, -1, 0, false}, {1, 1, 0, 0, true},
  };
  for (const Case c : cases) {
    World world;
    world.prefs().set(keys::Assault, c.assault);
    world.prefs().set(keys::SurvivalMode, c.survival);
    world.prefs().set(keys::Easy, c.easy);
    world.prefs().set(keys::Easy1, c.easy1);
    SceneObject& foes = world.createObject("Foes");
    foes.setActive(false);
    auto& gate = foes.add<ModeGate>();
    gate.levelMode = gate.survival = gate.assault = true;
    gate.zombieToggle = true;
    foes.setActive(true);
    EXPECT_EQ(foes.activeSelf(), c.stays) << "assault " << c.assault << " survival " << c.survival << " Easy "
                                          << c.easy << " Easy1 " << c.easy1;
  }
}

TEST(ScreamEffect, PitchFollowsTheTimeScaleAndTheObjectGoesAfterTenSeconds) {
  World world;
  AudioService::install(world);
  SceneObject& scream = world.createObject("Scream");
  auto& source = scream.add<AudioSource>();
  scream.add<Screamslow>();
  world.time().setTimeScale(0.5f);
  world.step(0.05f);
  EXPECT_FLOAT_EQ(source.pitch, 0.5f);
  world.time().setTimeScale(1.f);
  test::runSeconds(world, 9.8f);
  // The first step adds at most 0.05 s, so the scream is under 9.9 s old here; the next 0.3 s take
  // it past ten.
  EXPECT_NE(world.find("Scream"), nullptr);
  test::runSeconds(world, 0.3f);
  EXPECT_EQ(world.find("Scream"), nullptr);
}

TEST(DelayedButton, BecomesUsableOneSecondAfterEachEnable) {
  World world;
  SceneObject& panel = world.createObject("Next");
  auto& button = panel.add<Button>();
  button.interactable = false;
  panel.add<activatenext>();
  test::runSeconds(world, 0.9f);
  EXPECT_FALSE(button.interactable);
  test::runSeconds(world, 0.2f);
  EXPECT_TRUE(button.interactable);
  panel.setActive(false);
  // Reset by hand because the first wait left it true; without this the final check would prove
  // nothing about the second enable.
  button.interactable = false;
  panel.setActive(true);
  test::runSeconds(world, 1.1f);
  EXPECT_TRUE(button.interactable);
}

}  // namespace
}  // namespace sd
