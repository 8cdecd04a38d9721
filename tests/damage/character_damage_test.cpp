/*
 * Sends hits from the player and from other NPCs into NPCs of several kinds and checks health,
 * reactions, rewards and counters. Mode and difficulty keys go in when the level opens, before any
 * NPC is made, because an NPC picks its starting health from them on being enabled. Most tests
 * then step a frame, overwrite health or flags to set up the exact situation, and deliver the hit
 * through l.shoot or ApplyDamage directly. Results are read straight after the hit, from the NPC,
 * its brain, the preference keys and the player's panels.
 */
#include "damage/character_damage.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "damage/damage_level.h"
#include "player/fps_rigid_body_walker.h"
#include "player/player_weapons.h"
#include "player/weapon_behavior.h"

namespace sd {
namespace {

using test::DamageLevel;
using test::kFrame;
using test::Npc;
using test::NpcSetup;

TEST(CharacterDamage, DifficultySetsTheHealthOfHostileAndHunterNpcsOnly) {
  struct Case {
    const char* what;
    int easy, hard, extreme;
    int faction;
    float expected;
  } cases[] = {
      {"easy", 1, 0, 0, 2, 50.f},
      {"hard", 0, 1, 0, 2, 100.f},
      {"extreme", 0, 0, 1, 3, 150.f},
      {"easy and extreme: the later wins", 1, 0, 1, 2, 150.f},
      {"easy and hard", 1, 1, 0, 2, 100.f},
      {"no difficulty: editor value", 0, 0, 0, 2, 80.f},
      {"a stored 2 is not a flag", 2, 0, 0, 2, 80.f},
      {"friendly NPCs keep the editor value", 1, 0, 0, 1, 80.f},
  };
  // Only a stored value of exactly 1 switches a difficulty on, and when several are on the harder
  // one wins: easy with extreme gives 150. Factions 2 and 3 are affected, faction 1 is not.
  for (const Case& c : cases) {
    DamageLevel l;
    l.open({{keys::Assault, 1},
            {keys::Level, 1},
            {keys::EasyMODE, c.easy},
            {keys::HardMODE, c.hard},
            {keys::ExtremeMODE, c.extreme}});
    NpcSetup setup;
    setup.faction = c.faction;
    // 80 differs from all three difficulty values, so an untouched health can be told from an
    // assigned one.
    setup.health = 80.f;
    Npc n = l.npc(setup);
    EXPECT_FLOAT_EQ(n.health->initialHitPoints, c.expected) << c.what;
    EXPECT_FLOAT_EQ(n.health->hitPoints, c.expected) << c.what;
  }
}

TEST(CharacterDamage, EnablingClearsTheFlagsRestoresHealthAndFindsItsParts) {
  DamageLevel l;
  l.open({{keys::Level, 2}});
  NpcSetup setup;
  setup.bodies = 2;
  setup.robotHealth = true;  // survives the hit below
  Npc n = l.npc(setup);
  EXPECT_EQ(n.health->AIComponent.get(), n.brain);
  EXPECT_EQ(n.health->myTransform.get(), n.root);
  ASSERT_EQ(n.health->bodies.size(), 2u);
  n.health->down = n.health->fall = n.health->die = true;
  // With robotHealth set the 30 is taken as it is and leaves 70, so the return to 100 below proves
  // a real restore.
  n.health->ApplyDamage(30.f, {}, {}, &l.player->object(), true, false);
  // Switching the object off and on runs the enabling code again without making a new NPC.
  n.root->setActive(false);
  n.root->setActive(true);
  EXPECT_FALSE(n.health->down || n.health->fall || n.health->die);
  EXPECT_FLOAT_EQ(n.health->hitPoints, 100.f);
}

// Health after one hit for each kind of NPC and mode.
TEST(CharacterDamage, HealthLossFollowsTheKindOfNpc) {
  // A zombie loses a thousand times the damage when the hit alone is below its health: 0.05 costs
  // 50. A hit that already covers the health is taken unscaled, so 100 leaves exactly 0. The gshot
  // animation goes with hits smaller than the health, even if the scaled loss kills, as with 5.
  struct Case {
    const char* what;
    NpcSetup setup;
    int survival;
    float damage;
    float expected;
    bool gshot;
  } cases[] = {
      {"a zombie hit for 5 dies: 100 - 5 x 1000", {}, 0, 5.f, -4900.f, true},
      {"a zombie hit for all its health", {}, 0, 100.f, 0.f, false},
      {"a zombie hit for 0.05 keeps half", {}, 0, 0.05f, 50.f, true},
      {"a robot health takes the damage as it is", {.robotHealth = true}, 0, 5.f, 95.f, true},
      {"a robot hit for all its health dies", {.robotHealth = true}, 0, 100.f, 0.f, false},
      {"a swat NPC loses 1 whatever the damage", {.swat = true}, 0, 1000.f, 99.f, false},
      {"a granny in survival loses 1", {.granny = true}, 1, 1000.f, 99.f, false},
      {"a granny in any other mode loses nothing", {.granny = true}, 0, 1000.f, 100.f, false},
  };
  for (const Case& c : cases) {
    DamageLevel l;
    l.open({{keys::SurvivalMode, c.survival}, {keys::Level, 2}});
    Npc n = l.npc(c.setup);
    l.world.step(kFrame);
    // Stops whatever the first frame started, so a gshot found playing afterwards was started by
    // the shot.
    n.animation->stop();
    l.shoot(n, c.damage);
    EXPECT_NEAR(n.health->hitPoints, c.expected, 1e-3f) << c.what;
    EXPECT_EQ(n.animation->isPlaying("gshot"), c.gshot) << c.what;
  }
}

TEST(CharacterDamage, ASwatNpcNeedsExactlyAHundredHits) {
  DamageLevel l;
  l.open({{keys::Level, 2}});
  Npc n = l.npc({.swat = true});
  Ref<SceneObject> kept(n.root);
  for (int hit = 1; hit <= 99; ++hit) l.shoot(n, 5000.f);
  EXPECT_FLOAT_EQ(n.health->hitPoints, 1.f);
  // The tiny damage still costs one whole point, which takes the last of the hundred.
  l.shoot(n, 0.001f);
  EXPECT_FLOAT_EQ(n.health->hitPoints, 0.f);
  l.world.step(kFrame);
  EXPECT_FALSE(kept.empty()) << "without a corpse template the dead NPC stays where it is";
}

TEST(CharacterDamage, AMeleeHitFromBehindChangesNothingButFromTheFrontItKills) {
  for (bool behind : {true, false}) {
    DamageLevel l;
    l.open({{keys::Level, 2}});
    Npc n = l.npc({});
    WeaponBehavior& knife = l.world.createObject("Knife").add<WeaponBehavior>();
    // The swing delay is the one property set on this weapon, and it makes the hit count as a
    // melee one.
    knife.meleeSwingDelay = 0.5f;
    // The hit is judged by the weapon reached through the NPC's own brain, so the knife has to be
    // put there and not merely exist in the world.
    n.brain->PlayerWeaponsComponent->CurrentWeaponBehaviorComponent = &knife;
    n.brain->playerIsBehind = behind;
    n.animation->stop();
    l.shoot(n, 0.01f);  // not lethal by itself: 100 - 0.01 > 0
    if (behind) {
      EXPECT_FLOAT_EQ(n.health->hitPoints, 100.f);
      EXPECT_FALSE(n.animation->isPlaying("gshot"));
    } else {
      // From the front the usual scaling applies: 100 - 0.01 x 1000 = 90.
      EXPECT_FLOAT_EQ(n.health->hitPoints, 90.f);
      EXPECT_TRUE(n.animation->isPlaying("gshot"));
    }
  }
}

TEST(CharacterDamage, HostileShotsHurtOnlyGranniesAndSwat) {
  struct Case {
    const char* what;
    NpcSetup victim;
    float expected;
    bool attackRecorded;
  } cases[] = {
      {"a zombie shot by a hostile NPC", {}, 100.f, false},
      {"a granny shot by a hostile NPC in survival", {.granny = true}, 99.f, true},
      {"a swat NPC shot by a hostile NPC", {.swat = true}, 99.f, true},
  };
  for (const Case& c : cases) {
    DamageLevel l;
    l.open({{keys::SurvivalMode, 1}});
    Npc attacker = l.npc({}, {5.f, 0.f, 5.f});
    Npc victim = l.npc(c.victim);
    l.world.step(kFrame);
    // Compared instead of checked against a fixed time: any change means the brain noted the
    // attack. For the zombie neither health nor this time may change.
    const float attackedBefore = victim.brain->attackedTime;
    victim.health->ApplyDamage(25.f, {}, attacker.root->placement().position(), attacker.root, false, false);
    EXPECT_FLOAT_EQ(victim.health->hitPoints, c.expected) << c.what;
    EXPECT_EQ(victim.brain->attackedTime != attackedBefore, c.attackRecorded) << c.what;
  }
}

TEST(CharacterDamage, ABadlyHurtNpcTurnsOnItsAttackerUnlessItIsBusyOrItWasABlast) {
  struct Case {
    const char* what;
    float healthBefore;
    bool byPlayer, explosion, ignoreFriendlyFire;
    bool turns;
  } cases[] = {
      {"the player's hit at 60 %", 60.f, true, false, false, true},
      {"the player's hit at 70 %: not hurt enough", 70.f, true, false, false, false},
      {"a blast", 60.f, false, true, false, false},
      {"friendly fire ignored", 60.f, true, false, true, false},
      {"an NPC of another faction", 60.f, false, false, false, true},
  };
  for (const Case& c : cases) {
    DamageLevel l;
    l.open({{keys::Level, 2}});
    Npc friendNpc = l.npc({.faction = 1}, {4.f, 0.f, 4.f});
    // robotHealth keeps the hit of 1 unscaled; a thousandfold loss would kill the NPC before it
    // could turn. So 60 becomes 59 and 70 becomes 69, with the limit for turning somewhere
    // between.
    Npc n = l.npc({.faction = 3, .robotHealth = true});
    l.world.step(kFrame);
    n.health->hitPoints = c.healthBefore;
    n.brain->ignoreFriendlyFire = c.ignoreFriendlyFire;
    // The frame above may already have set a target or the flag, so both are cleared to leave this
    // hit as their only source.
    n.brain->damaged = false;
    n.brain->target.reset();
    // The blast row and the last row use the same NPC as attacker and the same health, so the
    // explosion flag alone makes the difference.
    SceneObject* attacker = c.byPlayer ? &l.player->object() : friendNpc.root;
    n.health->ApplyDamage(1.f, {}, attacker->placement().position(), attacker, c.byPlayer, c.explosion);
    EXPECT_EQ(n.brain->damaged, c.turns) << c.what;
    if (!c.turns) continue;
    EXPECT_EQ(n.brain->target.get(), attacker) << c.what;
    if (c.byPlayer) {
      EXPECT_TRUE(n.brain->playerAttacked);
      // The player has no AI to supply an eye height, so a quarter of the walker's capsule height
      // is used and TargetAIComponent stays empty. An NPC attacker supplies its own eyeHeight.
      EXPECT_FLOAT_EQ(n.brain->targetEyeHeight, 0.25f * n.brain->FPSWalker->capsuleHeight);
      EXPECT_TRUE(n.brain->TargetAIComponent.empty());
    } else {
      EXPECT_EQ(n.brain->TargetAIComponent.get(), friendNpc.brain);
      EXPECT_FLOAT_EQ(n.brain->targetEyeHeight, friendNpc.brain->eyeHeight);
    }
  }
}

TEST(CharacterDamage, KillRewardsByModeKillerAndVictim) {
  struct Case {
    const char* what;
    int assault, survival, endLevel;
    NpcSetup victim;
    bool byPlayer;
    int gold;
    const char* scoreText;
    const char* grannyPanelText;
  } cases[] = {
      {"assault, the player kills a hostile", 1, 0, 0, {}, true, 1, "+1 KILL", ""},
      {"assault, an ally kills a hostile", 1, 0, 0, {}, false, 1, "", "+1 KILL"},
      {"assault, a friendly NPC dies", 1, 0, 0, {.faction = 1}, true, 0, "", ""},
      {"survival, a robot", 0, 1, 0, {.robot = true}, true, 75, "+75", ""},
      {"survival, an alien", 0, 1, 0, {.alien = true}, true, 75, "+75", ""},
      {"survival, a zombie", 0, 1, 0, {}, true, 25, "+25", ""},
      {"survival, a friendly NPC pays too", 0, 1, 0, {.faction = 1}, true, 25, "+25", ""},
      {"survival, a granny pays nothing", 0, 1, 0, {.granny = true, .health = 1.f}, true, 0, "", ""},
      {"timed level mode pays nothing here", 0, 0, 0, {}, true, 0, "", ""},
      {"assault after the level ended", 1, 0, 1, {}, true, 0, "", ""},
      {"survival after the level ended", 0, 1, 1, {}, true, 0, "", ""},
  };
  for (const Case& c : cases) {
    DamageLevel l;
    l.open({{keys::Assault, c.assault}, {keys::SurvivalMode, c.survival}, {keys::Level, 1}});
    Npc ally = l.npc({.faction = 1}, {4.f, 0.f, 4.f});
    Npc n = l.npc(c.victim);
    l.world.step(kFrame);
    // With 1 health the hit of 10 kills every victim in the table, including the granny, who loses
    // only one point in survival.
    n.health->hitPoints = 1.f;
    // The end flag is set after the start-up frame and just before the hit, so the NPCs start in a
    // running level. Gold is zeroed too, which makes the later value the reward itself.
    l.world.prefs().set(keys::EndLevel, c.endLevel);
    l.world.prefs().set(keys::GoldLevel, 0);
    l.hidePanels();
    SceneObject* killer = c.byPlayer ? &l.player->object() : ally.root;
    n.health->ApplyDamage(10.f, {}, killer->placement().position(), killer, c.byPlayer, false);
    EXPECT_LE(n.health->hitPoints, 0.f) << c.what;
    EXPECT_EQ(l.key(keys::GoldLevel), c.gold) << c.what;
    // The killer decides the panel: the player's kills appear on Score, an ally's on ScoreGranny,
    // and an unpaid kill leaves both empty.
    EXPECT_EQ(l.panelText(l.player->Score), c.scoreText) << c.what;
    EXPECT_EQ(l.panelText(l.player->ScoreGranny), c.grannyPanelText) << c.what;
  }
}

TEST(CharacterDamage, GranniesCountDownOnTheCounterWhileTheLevelRuns) {
  DamageLevel l;
  l.open({{keys::SurvivalMode, 1}, {keys::Level, 1}});
  std::vector<Npc> grannies;
  for (int i = 0; i < 3; ++i) grannies.push_back(l.npc({.granny = true}, {3.f * i, 0.f, 6.f}));
  l.world.step(kFrame);
  // Written after the frame that starts the NPCs, so the count begins at exactly 3 whatever the
  // start-up did to the key.
  l.world.prefs().set(keys::Grannynumber, 3);
  // A lambda, because the text has to be read afresh after each death.
  const auto counter = [&] { return l.player->grannys->child(0)->get<UiText>()->text; };
  for (const char* expected : {"x2", "x1", "x0"}) {
    // Turns the expected digit into the index of the next granny: "x2" gives 3 - 2 - 1 = 0, "x1"
    // gives 1 and "x0" gives 2, so each one dies once.
    Npc& g = grannies[static_cast<std::size_t>(3 - (expected[1] - '0') - 1)];
    g.health->hitPoints = 1.f;
    l.shoot(g, 10.f);
    EXPECT_EQ(counter(), expected);
  }
  EXPECT_EQ(l.key(keys::Grannynumber), 0);

  // Once the level has ended a granny's death changes neither the key nor the counter.
  Npc late = l.npc({.granny = true}, {0.f, 0.f, 9.f});
  l.world.step(kFrame);
  l.world.prefs().set(keys::EndLevel, 1);
  // The baseline is taken after the late granny has started, so only her death could change it.
  const int before = l.key(keys::Grannynumber);
  const std::string shown = counter();
  late.health->hitPoints = 1.f;
  l.shoot(late, 10.f);
  EXPECT_EQ(l.key(keys::Grannynumber), before);
  EXPECT_EQ(counter(), shown);
}

}  // namespace
}  // namespace sd
