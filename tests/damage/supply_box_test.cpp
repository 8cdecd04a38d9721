/*
 * Tests the supply box from the player's touch to the prize it leaves behind. The fixture builds
 * boxes whose prizes are inactive children; an opened box runs its icon rounds, then one prize
 * becomes an active root object and the box goes. prizesReleased counts those roots, and drawMany
 * skips the rounds to draw from many boxes at once, so that the odds can be measured. The stored
 * granny settings decide which prizes are possible, so tests set them before any box draws.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "damage/ammopickupmore.h"
#include "engine/anim/animation_player.h"
#include "engine/audio/audio_service.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/box_shape.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_shape.h"
#include "engine/scene_object.h"
#include "engine/world.h"
#include "game_state/keys.h"
#include "support/world_steps.h"

namespace sd {
namespace {

struct SupplyBoxFixture : ::testing::Test {
  World world{nullptr, 7};
  PhysicsWorld& physics = PhysicsWorld::install(world);
  AudioService& audio = AudioService::install(world);

  // A box at x with its trigger, sound, opening clip and six hidden prize children.
  Ammopickupmore& box(float x, const char* missing = nullptr) {
    SceneObject& root = world.createObject("Box");
    // The box stays off until its parts and prize references are in place, so Ammopickupmore does
    // not start with half of them unset.
    root.setActive(false);
    root.placement().setPosition({x, 0, 0});
    auto& trigger = root.add<BoxShape>();
    trigger.isTrigger = true;
    auto& sound = root.add<AudioSource>();
    // Off at first, so that finding it enabled later proves that the opening switched it on.
    sound.setEnabled(false);
    root.add<AnimationPlayer>().addClip("boxopen", 1.f);
    auto& b = root.add<Ammopickupmore>();
    for (const char* name : {"grannyicon", "zombieicon", "minigun", "rpg", "granny", "zombie"}) {
      // Leaves out the child and its reference alike, so the box sees an empty Ref for that prize.
      if (missing && std::string(missing) == name) continue;
      SceneObject& child = world.createObject(name, &root);
      child.setActive(false);
      Ref<SceneObject> ref(child);
      const std::string n = name;
      if (n == "grannyicon") b.grannyicon = ref;
      if (n == "zombieicon") b.zombieicon = ref;
      if (n == "minigun") b.minigun = ref;
      if (n == "rpg") b.rpg = ref;
      if (n == "granny") b.granny = ref;
      if (n == "zombie") b.zombie = ref;
    }
    root.setActive(true);
    return b;
  }
  SceneObject& walker(const char* tag, float x) {
    SceneObject& p = world.createObject(tag);
    p.setTag(tag);
    p.placement().setPosition({x, 0, 0});
    p.add<SphereShape>().radius = 0.3f;
    return p;
  }
  // Which prize stands in the level as a root once every box has gone.
  std::map<std::string, int> prizesReleased() {
    // Unreleased prizes are children of their box and so never appear among the roots. A prize
    // that was not released has no entry at all, rather than an entry of 0.
    std::map<std::string, int> count;
    for (const auto& root : world.sceneRoots())
      for (const char* name : {"minigun", "rpg", "granny", "zombie"})
        if (root->name() == name && root->activeSelf()) ++count[name];
    return count;
  }
  // Draws the prize of `boxes` boxes at once (no icon rounds).
  std::map<std::string, int> drawMany(int boxes, const char* missing = nullptr) {
    for (int n = 0; n < boxes; ++n) {
      // Boxes stand 3 units apart from x = 100 on, so 400 of them reach x = 1297, away from a box
      // a test puts at 0.
      Ammopickupmore& b = box(100.f + 3.f * n, missing);
      // With no rounds left to show, the routine goes straight to the draw and one step is enough
      // for all boxes.
      b.i = 0;
      b.startRoutine("prize", b.prize());
    }
    world.step(0.05f);
    return prizesReleased();
  }
};

TEST_F(SupplyBoxFixture, PlayerOpensTheBoxOnceAndItReleasesOnePrizeAfterItsRounds) {
  world.prefs().set(keys::Granny1, 1);
  Ammopickupmore& b = box(0);
  SceneObject& boxObject = b.object();
  // The untagged walker stands in the trigger alone first, so an opening at this point could not
  // be the player's doing.
  walker("Untagged", 0.f);
  test::runSeconds(world, 0.1f);
  EXPECT_FALSE(b.enter) << "only the player opens it";
  walker("Player", 0.2f);
  world.step(Time::kDefaultFixedStep);
  world.step(Time::kDefaultFixedStep);
  ASSERT_TRUE(b.enter);
  // Copied now because b is destroyed together with its box before the test ends.
  const int rounds = b.i;
  EXPECT_GE(rounds, 5);
  EXPECT_LE(rounds, 9);
  EXPECT_TRUE(boxObject.get<AudioSource>()->enabled());
  EXPECT_TRUE(boxObject.get<AnimationPlayer>()->isPlaying("boxopen"));
  // With grannies allowed each round shows four icons, 0.2 s each.
  test::runSeconds(world, 0.8f * rounds - 0.3f, 0.01f);
  EXPECT_NE(world.find("Box"), nullptr) << "still cycling";
  test::runSeconds(world, 0.5f, 0.01f);
  EXPECT_EQ(world.find("Box"), nullptr);
  int total = 0;
  for (auto& [name, n] : prizesReleased()) total += n;
  EXPECT_EQ(total, 1);
}

TEST_F(SupplyBoxFixture, PrizeOddsFollowWhetherAGrannyMayCome) {
  struct Case {
    int grannies;
    const char* key;
    bool grannyPossible;
  };
  // A granny needs a count below 5 and at least one of the two keys set: 5 with a key fails on the
  // count, 0 without a key fails on the keys, and 4 or 2 with a key pass.
  for (const Case c : {Case{5, keys::Granny1, false}, Case{0, nullptr, false}, Case{4, keys::Granny1, true},
                       Case{2, keys::Granny, true}}) {
    world.prefs().set(keys::Grannynumber, c.grannies);
    // Both keys are cleared so that a key set by the previous case does not carry over.
    world.prefs().set(keys::Granny1, 0);
    world.prefs().set(keys::Granny, 0);
    if (c.key) world.prefs().set(c.key, 1);
    // Prizes of the previous case are still roots and would be counted again, so they are
    // destroyed and a step is run before the next draw.
    for (const auto& root : world.sceneRoots()) world.destroy(*root);
    world.step(0.05f);
    const auto count = drawMany(400);
    auto share = [&](const char* name) {
      auto it = count.find(name);
      return it == count.end() ? 0.0 : it->second / 400.0;
    };
    // Four equal prizes give about 100 each out of 400; the tolerance of 0.07 accepts 72 to 128.
    if (c.grannyPossible) {
      for (const char* name : {"minigun", "rpg", "granny", "zombie"})
        EXPECT_NEAR(share(name), 0.25, 0.07) << name;
    } else {
      EXPECT_EQ(share("granny"), 0.0);
      // The granny's quarter goes to the minigun, 0.25 + 0.25 = 0.5, while the other two keep
      // their shares.
      EXPECT_NEAR(share("minigun"), 0.5, 0.08);
      EXPECT_NEAR(share("rpg"), 0.25, 0.07);
      EXPECT_NEAR(share("zombie"), 0.25, 0.07);
    }
  }
}

TEST_F(SupplyBoxFixture, WeaponPrizesBecomeUsableAndNpcPrizesDoNot) {
  world.prefs().set(keys::Granny1, 1);
  drawMany(60);
  for (const auto& root : world.sceneRoots()) {
    const std::string& name = root->name();
    const bool weapon = name == "minigun" || name == "rpg";
    const bool npc = name == "granny" || name == "zombie";
    if (weapon || npc) {
      // Compares two truth values, so it fails both for a weapon without the tag and for an NPC
      // that has it.
      EXPECT_EQ(root->tag() == "Usable", weapon) << name;
    }
  }
}

TEST_F(SupplyBoxFixture, MissingPrizeIsSkippedWithAWarningNamingTheBox) {
  box(0, "rpg");
  world.step(0.05f);
  // Counted before drawMany, whose 200 boxes have the same name and lack the same prize.
  EXPECT_EQ(test::logLinesAbout(world, LogLevel::Warning, "Ammopickupmore on /Box: no rpg prize"), 1);
  const auto count = drawMany(200, "rpg");
  EXPECT_EQ(count.count("rpg"), 0u);
  // No granny is allowed here, so the minigun has its own quarter, the granny's and the missing
  // prize's: 0.75.
  EXPECT_NEAR(count.at("minigun") / 200.0, 0.75, 0.08)
      << "the missing rocket launcher falls back to the minigun";
}

}  // namespace
}  // namespace sd
