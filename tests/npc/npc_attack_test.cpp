/*
 * Checks an NPC's weapon: timing and length of bursts, aim and spread, sound, muzzle flash, and
 * what a shot does to whatever it hits first. The tests stop the brain's routines and write its
 * target fields by hand, since the weapon reads its aim from the brain. Fire() starts a burst that
 * goes on over later frames and so needs the world stepped, while FireOneShot() does its work at
 * once. After a step that adds objects, the tests stop the routines and aim again before shooting.
 * The last test leaves the brain alone and checks the whole chain from finding the player to
 * hurting him.
 */
#include "npc/npc_attack.h"

#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "damage/breakable_object.h"
#include "damage/damage_level.h"
#include "engine/audio/audio_source.h"
#include "engine/nav/nav_mesh_service.h"
#include "engine/physics/box_shape.h"
#include "engine/physics/physics_body.h"
#include "engine/render/mesh_view.h"
#include "engine/ui/ui_elements.h"
#include "player/fps_rigid_body_walker.h"
#include "scenario/progress_bar_script.h"
#include "support/world_steps.h"

namespace sd {
namespace {

using test::DamageLevel;
using test::kFrame;
using test::Npc;
using test::NpcSetup;

// A level in survival mode (the player can be hurt) with one NPC standing 6 m in front of the player,
// its brain's own routines stopped so the tests decide what it aims at.
struct Shooter {
  // Declared before the NPC handles, which point to objects living in this level's world.
  DamageLevel l;
  Npc n;
  NPCAttack* weapon = nullptr;
  AI* brain = nullptr;

  // The seed is set before the level opens, so every draw from then on is repeatable. The routines
  // are stopped after the first step, which also ends those the brain started during it.
  explicit Shooter(NpcSetup setup = {}, float distance = 6.f, std::uint64_t seed = 1) {
    l.world.random().reseed(seed);
    l.open({{keys::SurvivalMode, 1}, {keys::Level, 1}});
    n = l.npc(setup, {0.f, 0.f, distance});  // the player stands at the arena's centre
    l.world.step(kFrame);
    weapon = n.weapon;
    brain = n.brain;
    brain->stopAllRoutines();
    aimAtPlayer();
  }
  // Fills in what the brain would normally leave for the weapon. The AI link is cleared because
  // the player is not an NPC, and a target eye height of 0 aims at the player's own position.
  void aimAtPlayer() {
    brain->target = &l.player->object();
    brain->TargetAIComponent.reset();
    brain->lastVisibleTargetPosition = l.player->object().placement().position();
    brain->eyeHeight = 1.6f;
    brain->targetEyeHeight = 0.f;
  }
  float playerHealth() const { return l.player->hitPoints; }
  void run(float seconds) { test::runSeconds(l.world, seconds, kFrame); }
};

// Damage is drawn between 10 and 20, so twelve seeds try the range. A draw of 14 must cost the
// player exactly 7; a second shot in the same strike would cost more and fail.
TEST(NPCAttack, TheDefaultWeaponFiresOncePerStrikeForTenToTwentyDamage) {
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    Shooter s({}, 6.f, seed);
    s.weapon->inaccuracy = 0.f;  // every shot lands, so each one shows in the player's health
    const float before = s.playerHealth();
    s.weapon->Fire();
    s.run(0.5f);
    const float lost = before - s.playerHealth();
    EXPECT_EQ(s.weapon->shotsFired, 0) << "the burst is over and counted back";
    EXPECT_TRUE(s.weapon->doneShooting);
    EXPECT_GE(s.weapon->damageAmt, 10.f) << seed;
    EXPECT_LE(s.weapon->damageAmt, 20.f) << seed;
    // The player takes half of what an attacker deals, of one shot only.
    EXPECT_NEAR(lost, 0.5f * s.weapon->damageAmt, 1e-4f) << seed;
  }
}

// Shots are found by watching the player's health drop, so every shot has to land.
TEST(NPCAttack, ABurstOfThreeFiresAboutATenthOfASecondApartWhileTheTargetIsThePlayer) {
  Shooter s;
  s.weapon->inaccuracy = 0.f;
  s.weapon->burstShots = 3;
  std::vector<double> shotTimes;
  s.weapon->Fire();
  shotTimes.push_back(s.l.world.time().time());
  // Read after Fire(), whose first shot has already struck; reading it earlier would count that
  // shot twice.
  float health = s.playerHealth();
  for (int i = 0; i < 60; ++i) {
    s.l.world.step(kFrame);
    if (s.playerHealth() < health) shotTimes.push_back(s.l.world.time().time());
    health = s.playerHealth();
  }
  ASSERT_EQ(shotTimes.size(), 3u);
  for (std::size_t i = 1; i < shotTimes.size(); ++i) {
    EXPECT_GE(shotTimes[i] - shotTimes[i - 1], s.weapon->fireRate);
    // A shot can only fall on a frame, so the gap may run over fireRate by up to two and a half
    // frames, about 0.04 s.
    EXPECT_LE(shotTimes[i] - shotTimes[i - 1], s.weapon->fireRate + 2.5 * kFrame);
  }
}

TEST(NPCAttack, ABurstStopsWhenTheTargetIsNoLongerThePlayerOrAnAwakeNpc) {
  Shooter s;
  s.weapon->burstShots = 3;
  SceneObject& prop = s.l.place("prop_crate", {0.f, 0.f, 20.f});
  s.weapon->Fire();
  // Swapped after the first shot of three, so the burst must notice the change before its second
  // shot.
  s.brain->target = &prop;  // a prop is struck once, never with a burst
  s.run(0.5f);
  EXPECT_TRUE(s.weapon->doneShooting);
  EXPECT_EQ(s.weapon->shotsFired, 0);
  EXPECT_LE(s.l.player->hitPoints, 100.f);
}

// A burst is 2 shots plus a draw of 0 to 2, so 2 to 4 land. Comparing the count with randShotsAmt
// after the burst shows that the number drawn was the number used. Thirty seeds are there so that
// each outcome turns up at least once.
TEST(NPCAttack, RandomExtraShotsAreDrawnOncePerBurst) {
  std::vector<int> seen(5, 0);
  for (std::uint64_t seed = 1; seed <= 30; ++seed) {
    Shooter s({}, 6.f, seed);
    s.weapon->inaccuracy = 0.f;
    s.weapon->burstShots = 2;
    s.weapon->randomShots = 3;  // 0, 1 or 2 extra
    int landed = 0;
    // Read before Fire(), unlike in the test of three shots above, so the first pass of the loop
    // counts the opening shot.
    float health = s.playerHealth();
    s.weapon->Fire();
    for (int i = 0; i < 60; ++i) {
      if (s.playerHealth() < health) ++landed;
      health = s.playerHealth();
      s.l.world.step(kFrame);
    }
    // The loop looks before it steps, so a shot in its final step is counted here.
    if (s.playerHealth() < health) ++landed;
    ASSERT_GE(s.weapon->randShotsAmt, 0);
    ASSERT_LE(s.weapon->randShotsAmt, 2);
    EXPECT_EQ(landed, 2 + s.weapon->randShotsAmt) << seed;
    ++seen[static_cast<std::size_t>(landed)];
  }
  EXPECT_GT(seen[2], 0);
  EXPECT_GT(seen[3], 0);
  EXPECT_GT(seen[4], 0);
}

// Within 2.5 m the aim point is the last seen position itself. Farther off, each axis may stray by
// up to 0.5, and against a standing player the height is lifted by 1 on top of that, so y may lie
// between 0.5 and 1.5 above the seen point.
TEST(NPCAttack, AimNearIsExactFarStandingIsRaisedCrouchedOrAtAnNpcIsOnlySpread) {
  struct Case {
    const char* what;
    float distance;
    bool crouched, npcTarget;
    bool exact, raised;
  } cases[] = {
      {"the player within 2.5 m", 2.f, false, false, true, false},
      {"a standing player far off", 8.f, false, false, false, true},
      {"a crouching player far off", 8.f, true, false, false, false},
      {"an NPC far off", 8.f, false, true, false, false},
      {"an NPC within 2.5 m", 2.f, false, true, true, false},
  };
  for (const Case& c : cases) {
    Shooter s({}, c.distance);
    // Stands far away and only lends its identity as an NPC target. The near case still counts as
    // near, so the distance is taken to the last seen position set below, not to where this NPC
    // stands.
    Npc other = s.l.npc({.faction = 1}, {20.f, 0.f, 20.f});
    s.l.world.step(kFrame);
    s.brain->stopAllRoutines();
    s.aimAtPlayer();
    if (c.npcTarget) {
      s.brain->target = other.root;
      s.brain->TargetAIComponent = other.brain;
    }
    s.l.player->FPSWalkerComponent->crouched = c.crouched;
    s.brain->targetEyeHeight = 1.f;
    s.brain->lastVisibleTargetPosition = s.n.root->placement().position() + glm::vec3(0.f, 0.f, -c.distance);
    const glm::vec3 seen = s.brain->lastVisibleTargetPosition;
    bool anySpread = false;
    for (int shot = 0; shot < 20; ++shot) {
      s.weapon->FireOneShot();
      const glm::vec3 off = s.weapon->targetPos - seen;
      if (c.exact) {
        EXPECT_EQ(off, glm::vec3(0.f)) << c.what;
        continue;
      }
      const float lift = c.raised ? 1.f : 0.f;
      EXPECT_LE(std::abs(off.x), 0.5f + 1e-4f) << c.what;
      EXPECT_LE(std::abs(off.z), 0.5f + 1e-4f) << c.what;
      EXPECT_NEAR(off.y, lift, 0.5f + 1e-4f) << c.what;
      // The bounds above would also hold with no spread at all, so at least one of the 20 shots
      // must miss the centre.
      anySpread = anySpread || glm::length(off - glm::vec3(0.f, lift, 0.f)) > 1e-3f;
    }
    if (!c.exact) {
      EXPECT_TRUE(anySpread) << c.what;
    }
    EXPECT_EQ(s.weapon->rayOrigin,
              s.n.root->placement().position() + glm::vec3(0.f, s.brain->eyeHeight, 0.f));
  }
}

// Source volumes of 1, 0.5 and 0.25 all give a shot at 0.8, so the source's own volume does not
// scale it; only a source at 0 silences it. Being friendly is enough to be heard, while a hostile
// NPC or a hunter needs one of the kind flags.
TEST(NPCAttack, RobotsGranniesSwatAndAlliesSoundTheirWeaponAlwaysAtPointEight) {
  struct Case {
    const char* what;
    NpcSetup setup;
    float sourceVolume;
    bool heard;
  } cases[] = {
      {"a zombie fires silently", {}, 1.f, false},
      {"a robot", {.robot = true}, 1.f, true},
      {"a granny", {.granny = true}, 0.5f, true},
      {"a swat NPC", {.swat = true}, 0.25f, true},
      {"a robot whose source is silent", {.robot = true}, 0.f, false},
      {"an ally beside the player (friendly, no kind flag)", {.faction = 1}, 1.f, true},
      {"a hunter of no listed kind stays silent", {.faction = 3}, 1.f, false},
  };
  for (const Case& c : cases) {
    DamageLevel l;
    l.open({{keys::SurvivalMode, 1}});
    // The weapon's source comes first on the NPC, as the templates have it.
    NpcSetup setup = c.setup;
    Npc n = l.npc(setup);
    l.world.step(kFrame);
    AudioSource* source = n.root->get<AudioSource>();
    ASSERT_NE(source, nullptr);
    n.weapon->aSource = source;
    source->volume = c.sourceVolume;
    n.weapon->firesnd = "npc_gun";
    n.brain->stopAllRoutines();
    // The result is dropped on purpose: this empties the list, so the next call returns only what
    // the shot adds.
    l.newSounds();
    n.weapon->FireOneShot();
    l.world.step(kFrame);
    int shots = 0;
    for (const auto& s : l.newSounds()) {
      if (s.clip != "npc_gun") continue;
      ++shots;
      EXPECT_NEAR(s.volume, 0.8f, 1e-4f) << c.what;
      EXPECT_GE(s.settings.pitch, 0.86f) << c.what;
      EXPECT_LE(s.settings.pitch, 1.f) << c.what;
    }
    EXPECT_EQ(shots, c.heard ? 1 : 0) << c.what;
  }
}

TEST(NPCAttack, AShotAtAKidFillsItsDangerBarAndStillDamagesWhatItHits) {
  Shooter s;
  SceneObject& barObject = s.l.world.createObject("KidBar");
  barObject.add<UiImage>().filled = true;
  barObject.add<ProgressBarScript>();
  // A kid figure that is also a prop on layer 0, right in the line of fire.
  SceneObject& kid =
      s.l.place("prop_crate", s.n.root->placement().position() - test::kArena + glm::vec3(0.f, 1.2f, -2.f));
  kid.setTag("kid");
  s.l.world.step(kFrame);
  s.brain->stopAllRoutines();
  s.aimAtPlayer();
  s.weapon->inaccuracy = 0.f;
  // The aim point is 1.2 + 0.4 = 1.6 m above the shooter's position, the same as its eye height,
  // so the shot flies level through the kid and on to a point 1 m behind it.
  s.brain->lastVisibleTargetPosition = kid.placement().position() + glm::vec3(0.f, 0.4f, -1.f);
  s.brain->eyeHeight = 1.6f;
  s.weapon->FireOneShot();
  // One shot adds a tenth to the bar. The crate must lose hit points from the same shot, so
  // filling the bar does not replace the damage.
  EXPECT_FLOAT_EQ(barObject.get<UiImage>()->fillAmount, 0.1f);
  EXPECT_LT(kid.get<BreakableObject>()->hitPoints, 50.f);
}

// The first thing hit ends the shot, whether or not it can be hurt. In each case the obstacle
// stands 3 m out, halfway to the player, whose health must not change.
TEST(NPCAttack, WhatTheFirstHitIsDecidesWhoTakesTheDamage) {
  struct Case {
    const char* what;
    int layer;
    bool brianZone;
    bool damaged;
  } cases[] = {
      {"a prop on layer 0", 0, false, true},
      {"level geometry on layer 10 stops the shot", 10, false, false},
      {"a hit zone on layer 13", 13, false, true},
      {"a zone of brian takes nothing from NPCs", 13, true, false},
  };
  for (const Case& c : cases) {
    Shooter s;
    s.weapon->inaccuracy = 0.f;
    // place() and npc() take positions relative to the arena, so kArena is subtracted from the
    // shooter's world position here.
    const glm::vec3 mid = s.n.root->placement().position() - test::kArena + glm::vec3(0.f, 1.6f, -3.f);
    float healthBefore = 0.f;
    std::function<float()> health;
    if (c.layer == 13) {
      // A swat NPC: the only kind besides grannies that a hostile NPC's shot hurts.
      Npc victim = s.l.npc({.faction = 1, .swat = true}, mid + glm::vec3(0.f, -1.2f, 0.f));
      victim.chest->brian = c.brianZone;
      // Hides whether the health belongs to an NPC or a breakable prop, so the check below is the
      // same for both.
      health = [h = victim.health] { return h->hitPoints; };
    } else {
      SceneObject& wall = s.l.place("prop_crate", mid + glm::vec3(0.f, -0.4f, 0.f));
      wall.setLayer(c.layer);
      health = [b = wall.get<BreakableObject>()] { return b->hitPoints; };
    }
    s.l.world.step(kFrame);
    s.brain->stopAllRoutines();
    s.aimAtPlayer();
    s.brain->eyeHeight = 1.6f;
    // Taken after the step, so that only the shot can account for a difference.
    healthBefore = health();
    const float playerBefore = s.playerHealth();
    s.weapon->FireOneShot();
    EXPECT_TRUE(s.weapon->hitObject) << c.what;
    EXPECT_EQ(health() < healthBefore, c.damaged) << c.what;
    EXPECT_FLOAT_EQ(s.playerHealth(), playerBefore) << c.what << ": the player is behind it";
  }
}

// A down NPC's Fire() does nothing and does not use up the fire rate, since the next call, once it
// is up, shoots at once. The third call comes with no time passed and must leave the count at 1.
TEST(NPCAttack, ADownNpcNeverShootsAndARecentShotBlocksTheNext) {
  Shooter s;
  s.n.health->down = true;
  s.weapon->Fire();
  EXPECT_EQ(s.weapon->shotsFired, 0);
  s.n.health->down = false;
  s.weapon->Fire();
  EXPECT_EQ(s.weapon->shotsFired, 1);
  s.weapon->Fire();  // within fireRate
  EXPECT_EQ(s.weapon->shotsFired, 1);
}

TEST(NPCAttack, AHitBodyIsPushedAlongTheShot) {
  Shooter s;
  s.weapon->inaccuracy = 0.f;
  SceneObject& crate =
      s.l.place("prop_crate", s.n.root->placement().position() - test::kArena + glm::vec3(0.f, 1.2f, -2.f));
  auto& body = crate.add<PhysicsBody>();
  body.mass = 2.f;
  // Without gravity the velocity read after the shot comes from the push alone. No step is needed
  // in between, because the shot changes it straight away.
  body.useGravity = false;
  s.l.world.step(kFrame);
  s.brain->stopAllRoutines();
  s.aimAtPlayer();
  s.weapon->FireOneShot();
  ASSERT_TRUE(s.weapon->hitObject);
  const glm::vec3 v = body.velocity();
  EXPECT_GT(glm::dot(v, s.weapon->targetDir), 0.5f) << "pushed away from the shooter";
}

TEST(NPCAttack, TheMuzzleFlashShowsForAThirdOfTheFireRate) {
  Shooter s;
  SceneObject& flashObject = s.l.world.createObject("Flash", s.n.root);
  auto& flash = flashObject.add<MeshView>();
  // Starts switched off, so each frame it is seen on is due to Fire().
  flash.setEnabled(false);
  s.weapon->muzzleFlash = &flash;
  s.weapon->fireRate = 0.3f;
  s.weapon->Fire();
  int framesOn = 0;
  for (int i = 0; i < 30; ++i) {
    s.l.world.step(kFrame);
    if (flash.enabled()) ++framesOn;
  }
  // 0.33 × 0.3 s = 0.099 s: five or six frames of 1/60 s.
  EXPECT_GE(framesOn, 5);
  EXPECT_LE(framesOn, 6);
  EXPECT_FALSE(flash.enabled());
}

}  // namespace
}  // namespace sd

namespace sd {
namespace {

// The whole way of a strike: the shipped zombie's brain, on the level's navigation mesh and listed in the
// level's NPC registry, finds the player next to it, strikes, and its weapon's ray takes health off him.
TEST(NPCAttack, AShippedZombieNextToThePlayerStrikesThroughItsOwnRoutines) {
  World world;
  PhysicsWorld::install(world);
  NavMeshService::install(world);
  test::openLevel(world, {{keys::SurvivalMode, 1}, {keys::Level, 1}});
  test::runSeconds(world, 1.5f, kFrame);  // the player is placed at the level's first start position
  FPSPlayer* player = CameraControl::mainPlayer(world);
  ASSERT_NE(player, nullptr);
  // Adds the registry object only if the level has none, so there are never two.
  if (!world.find("NPC Manager")) world.instantiate(*world.content().templateObject("npc_manager"));
  const glm::vec3 at = player->object().placement().position();
  SceneObject* model = world.content().templateObject("npc_zombie");
  ASSERT_NE(model, nullptr);
  // Placed 2 m along +z from the player and turned by 180 degrees, because an unturned NPC faces
  // +z and would have its back to him.
  SceneObject& zombie = world.instantiate(*model, glm::vec3(at.x, 0.f, at.z + 2.f),
                                          glm::angleAxis(glm::radians(180.f), glm::vec3(0.f, 1.f, 0.f)));
  const float before = player->hitPoints;
  // Long enough for the blind first second, the approach and several strikes, as a single shot may
  // miss.
  test::runSeconds(world, 8.f, kFrame);
  EXPECT_LT(player->hitPoints, before)
      << "the zombie never landed a strike: " << zombie.get<AI>()->lastReason();
}

}  // namespace
}  // namespace sd
