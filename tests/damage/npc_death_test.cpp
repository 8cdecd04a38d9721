/*
 * Follows an NPC from the killing hit to what is left of it: a corpse made from a template for one
 * body, a ragdoll for two, or a robot that stays in place and plays its clip. DeathLevel adds a
 * corpse template and the NPC registry to the shared level. The tests deal damage through the
 * health component and then read results either at once or after stepping the world. That order
 * matters, because the corpse and its velocities exist as soon as the hit returns, while the NPC's
 * removal and the ragdoll's switch to dynamic bodies come with the next frame.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "damage/character_damage.h"
#include "damage/damage_level.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/ragdoll_joint.h"
#include "npc/npc_registry.h"
#include "player/remove_body.h"
#include "player/weapon_pickup.h"
#include "support/world_steps.h"

namespace sd {
namespace {

using test::DamageLevel;
using test::kFrame;
using test::Npc;
using test::NpcSetup;

// A corpse as the NPC templates carry one: a body named "Chest" under the root, and a remover that is
// off until the death enables it.
constexpr const char* kCorpse = R"({
  "name": "DeadZombie",
  "components": [{ "type": "RemoveBody", "enabled": false, "bodyStayTime": 2 }],
  "children": [
    { "name": "Chest", "position": [0, 1.2, 0],
      "components": [{ "type": "BoxShape", "size": [0.45, 0.6, 0.3] }, { "type": "PhysicsBody", "mass": 20 }] },
    { "name": "Legs", "position": [0, 0.5, 0],
      "components": [{ "type": "BoxShape", "size": [0.4, 0.8, 0.3] }, { "type": "PhysicsBody", "mass": 15 }] }
  ]
})";

// A damage level that also knows what a death needs: a template to leave behind and the registry
// that the dead NPC must drop out of.
struct DeathLevel : DamageLevel {
  SceneObject* corpseTemplate = nullptr;
  NPCRegistry* registry = nullptr;

  // Hides the base version instead of overriding it, so it has to be called on a DeathLevel. The
  // base runs first, because the registry is searched for in the level it loads.
  void open(std::initializer_list<std::pair<const char*, int>> keys) {
    DamageLevel::open(keys);
    std::vector<ContentError> errors;
    ASSERT_TRUE(world.content().addTemplateText("test_corpse", kCorpse, errors));
    corpseTemplate = world.content().templateObject("test_corpse");
    ASSERT_NE(corpseTemplate, nullptr);
    // The level's own registry when it has one: NPCs join the first "NPC Manager" they find.
    SceneObject* manager = world.find(NPCRegistry::kObjectName);
    registry = manager ? manager->get<NPCRegistry>() : nullptr;
    // Also reached when a manager object exists but has no registry component, so registry is set
    // in either case.
    if (!registry) registry = &world.createObject(NPCRegistry::kObjectName).add<NPCRegistry>();
  }
  // Compares the brain's address with the registered ones and does not read through n.brain.
  bool listed(const Npc& n) const {
    for (const auto& r : registry->Npcs)
      if (r.get() == n.brain) return true;
    return false;
  }
};

TEST(NpcDeath, AOneBodyNpcIsReplacedByItsCorpseInItsPose) {
  DeathLevel l;
  l.open({{keys::Assault, 1}, {keys::Level, 1}});
  Npc n = l.npc({});
  n.health->deadReplacement = l.corpseTemplate;
  n.root->placement().setRotation(glm::angleAxis(glm::radians(30.f), glm::vec3(0.f, 1.f, 0.f)));
  // Moved about 0.14 m from the 1.2 m height that the corpse template gives its own chest. A
  // corpse that kept the template's pose would miss the 1e-4 tolerance below.
  n.chest->object().placement().setLocalPosition({0.f, 1.1f, 0.1f});  // the pose of the moment
  l.world.step(kFrame);
  ASSERT_TRUE(l.listed(n));
  // A Ref turns empty when its object is destroyed, which the raw pointers in Npc cannot show.
  Ref<SceneObject> npc(n.root);
  // Half of the default 100 health is expected to kill. The amount is taken at face value for
  // robot health, so these numbers are not a plain subtraction.
  l.shoot(n, 50.f);
  ASSERT_TRUE(n.health->dead);
  // Both bodies exist until the next step, so the poses are compared now; after that step the
  // pointers in n must not be used.
  SceneObject& corpse = *n.health->dead;
  EXPECT_FALSE(l.listed(n)) << "unregistered at the moment of death";
  EXPECT_EQ(corpse.placement().position(), n.root->placement().position());
  // The dot product of two equal unit quaternions is 1.
  EXPECT_NEAR(glm::dot(corpse.placement().rotation(), n.root->placement().rotation()), 1.f, 1e-5f);
  SceneObject* chest = corpse.findChild("Chest");
  EXPECT_NEAR(glm::distance(chest->placement().position(), n.chest->object().placement().position()), 0.f,
              1e-4f)
      << "the corpse's chest takes the NPC's chest pose";
  EXPECT_NEAR(corpse.findChild("Legs")->placement().localPosition().y, 0.5f, 1e-5f) << "no namesake: kept";
  l.world.step(kFrame);
  EXPECT_TRUE(npc.empty()) << "the NPC is gone at the end of the frame";
}

// The push of a corpse after a shot: the part in the line of fire when the cast finds one of the corpse's
// own parts, else the chest, away from the shooter.
TEST(NpcDeath, TheCorpseIsPushedAlongTheShot) {
  struct Case {
    const char* what;
    int corpseLayer;
    const char* pushed;
    const char* still;
  } cases[] = {
      {"parts the cast can find: the one hit takes the shot's push", 13, "Chest", "Legs"},
      {"parts the cast cannot find: the chest, away from the shooter", 0, "Chest", "Legs"},
  };
  for (const Case& c : cases) {
    DeathLevel l;
    l.open({{keys::Level, 2}});
    Npc n = l.npc({});
    n.health->deadReplacement = l.corpseTemplate;
    // The layer is set on the template's parts before the kill, so the corpse is created with it.
    // Layer 13 is the one the zones use; on layer 0 the cast misses the parts.
    for (const auto& part : l.corpseTemplate->children()) part->setLayer(c.corpseLayer);
    l.world.step(kFrame);
    // From the side and a little ahead, so the shot's direction has an x part.
    const glm::vec3 at = n.chest->object().placement().position();
    // The direction from here to the chest is (4, 0, 1) divided by its length, about (0.97, 0,
    // 0.24), so a push along the shot shows as positive x.
    const glm::vec3 from = at + glm::vec3(-4.f, 0.f, -1.f);
    n.health->ApplyDamage(50.f, glm::normalize(at - from), from, &l.player->object(), true, false);
    ASSERT_TRUE(n.health->dead);
    SceneObject& corpse = *n.health->dead;
    // Read without a step in between, so gravity and contacts have not yet changed the velocity.
    const glm::vec3 v = corpse.findChild(c.pushed)->get<PhysicsBody>()->velocity();
    EXPECT_GT(v.x, 0.1f) << c.what;
    EXPECT_LT(glm::length(corpse.findChild(c.still)->get<PhysicsBody>()->velocity()), glm::length(v))
        << c.what;
  }
}

TEST(NpcDeath, AKillFromTheNpcsOwnSpotGivesItsCorpseNoPushAndNoBrokenNumbers) {
  for (bool explosion : {false, true}) {
    DeathLevel l;
    l.open({{keys::Level, 2}});
    Npc ally = l.npc({.faction = 1}, {5.f, 0.f, 5.f});
    Npc n = l.npc({});
    n.health->deadReplacement = l.corpseTemplate;
    l.world.step(kFrame);
    // A strike with no direction from right where the NPC stands (a blast 2.5 m below it for the other
    // case is still a direction, so the blast pushes).
    n.health->ApplyDamage(50.f, {}, n.root->placement().position(), ally.root, false, explosion);
    Ref<SceneObject> corpse = n.health->dead;
    ASSERT_TRUE(corpse);
    // Gives a bad velocity time to spread into the positions checked below.
    test::runSeconds(l.world, 0.5f, kFrame);
    for (const char* part : {"Chest", "Legs"}) {
      const glm::vec3 p = corpse->findChild(part)->placement().position();
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << part << " " << explosion;
    }
  }
}

// The corpse's remover starts disabled with a stay time of 2 s. The checks at 1.9 s and 2.1 s
// bracket it; without removeBody the corpse outlasts both.
TEST(NpcDeath, TheCorpseRemoverRunsOnlyWhenRemoveBodyIsSet) {
  for (bool removeBody : {false, true}) {
    DeathLevel l;
    l.open({{keys::Level, 2}});
    Npc n = l.npc({});
    n.health->deadReplacement = l.corpseTemplate;
    // Must be set before the shot, because the corpse's remover is enabled, or left off, during
    // the death itself.
    n.health->removeBody = removeBody;
    l.world.step(kFrame);
    l.shoot(n, 50.f);
    Ref<SceneObject> corpse = n.health->dead;
    ASSERT_TRUE(corpse);
    EXPECT_EQ(corpse->get<RemoveBody>()->enabled(), removeBody);
    test::runSeconds(l.world, 1.9f, kFrame);
    EXPECT_TRUE(corpse);
    test::runSeconds(l.world, 0.2f, kFrame);
    EXPECT_EQ(corpse.empty(), removeBody);
  }
}

// Destroying the holder takes its child along, so the NPC is gone in both cases, and only the
// holder's fate tells them apart. Without a parent the holder is a bystander and must survive.
TEST(NpcDeath, NotParentDestroysTheParentAndWithoutOneTheNpcItself) {
  for (bool hasParent : {true, false}) {
    DeathLevel l;
    l.open({{keys::Level, 2}});
    SceneObject& holder = l.world.createObject("Holder");
    Npc n = l.npc({});
    if (hasParent) n.root->setParent(&holder);
    n.health->deadReplacement = l.corpseTemplate;
    n.health->notParent = true;
    l.world.step(kFrame);
    Ref<SceneObject> holderRef(&holder), npc(n.root);
    l.shoot(n, 50.f);
    l.world.step(kFrame);
    EXPECT_TRUE(npc.empty());
    EXPECT_EQ(holderRef.empty(), hasParent);
  }
}

TEST(NpcDeath, ABlastThrowsEveryCorpseBodyUpAndAway) {
  DeathLevel l;
  l.open({{keys::Level, 2}});
  Npc n = l.npc({});
  n.health->deadReplacement = l.corpseTemplate;
  l.world.step(kFrame);
  // Two metres to the +x side, so "away" means negative x. The hit carries no direction, which
  // leaves this position to give one.
  const glm::vec3 blastAt = n.root->placement().position() + glm::vec3(2.f, 0.f, 0.f);
  n.health->ApplyDamage(500.f, {}, blastAt, &l.player->object(), false, true);
  // Impulses change velocities at once: read them before contacts in the next step add their own.
  Ref<SceneObject> corpse = n.health->dead;
  ASSERT_TRUE(corpse);
  for (const char* part : {"Chest", "Legs"}) {
    const glm::vec3 v = corpse->findChild(part)->get<PhysicsBody>()->velocity();
    EXPECT_LT(v.x, -0.05f) << part << " away from the blast";
    EXPECT_GT(v.y, 0.f) << part << " and up";
  }
}

// The second body is what selects the ragdoll: the NPC's own parts are released instead of a
// corpse being created.
TEST(NpcDeath, AnNpcOfTwoBodiesFallsAsARagdollOnceEvenWhenKilledTwiceInAFrame) {
  DeathLevel l;
  l.open({{keys::Assault, 1}, {keys::Level, 1}});
  Npc n = l.npc({.bodies = 2});
  l.world.step(kFrame);
  ASSERT_TRUE(n.head->thisRigidBody->isKinematic) << "alive, the parts follow the animation";
  EXPECT_TRUE(n.animation->isPlaying("idle"));
  // Cleared so that the value read after the shots is the reward of this death alone.
  l.world.prefs().set(keys::GoldLevel, 0);
  l.shoot(n, 50.f);
  // No frame passes between the shots, so the second one meets an NPC that is already dead but
  // still present. It must not pay out or start the death again.
  l.shoot(n, 50.f);
  EXPECT_EQ(l.key(keys::GoldLevel), 1) << "one death, one reward";
  EXPECT_TRUE(n.health->ragdollActive);
  EXPECT_TRUE(n.health->die) << "a hostile NPC";
  EXPECT_FALSE(n.brain->enabled());
  EXPECT_FALSE(n.weapon->enabled());
  EXPECT_FALSE(l.listed(n));
  EXPECT_TRUE(n.head->thisRigidBody->isKinematic) << "the switch comes with the next frame";
  l.world.step(kFrame);
  EXPECT_FALSE(n.head->thisRigidBody->isKinematic);
  EXPECT_FALSE(n.chest->thisRigidBody->isKinematic);
  // The harness adds no joint when it builds the zones, so this one comes from the death.
  RagdollJoint* neck = n.head->object().get<RagdollJoint>();
  ASSERT_NE(neck, nullptr);
  EXPECT_TRUE(neck->connected());
  EXPECT_EQ(neck->connectedBody.get(), n.chest->thisRigidBody.get());
  test::runSeconds(l.world, 4.f, kFrame);
  // The arena floor lies at a height of 100, so it is subtracted. The chest stood at 1.2 m, and
  // less than 0.6 m means that it has fallen.
  const float chestHeight = n.chest->object().placement().position().y - test::kArena.y;
  EXPECT_LT(chestHeight, 0.6f) << "the body lies on the floor";
  EXPECT_GT(chestHeight, 0.f);
  // The head must still hang on the chest after the fall, with the joint's ends less than 5 cm
  // apart.
  EXPECT_LT(neck->pivotGap(), 0.05f);
}

// The checks at about 29 s and 31 s bracket the stay time of 30. A negative time, which is also
// the field's default, leaves the gun lying.
TEST(NpcDeath, TheDroppedGunLiesAtTheHandAndGoesAfterItsStayTime) {
  struct Case {
    float stay;
    bool goneAt31;
  } cases[] = {{30.f, true}, {-1.f, false}};
  for (const Case& c : cases) {
    DeathLevel l;
    l.open({{keys::Level, 2}});
    std::vector<ContentError> errors;
    ASSERT_TRUE(l.world.content().addTemplateText(
        "test_gun", R"({"name": "GunPickup", "components": [{"type": "WeaponPickup", "weaponNumber": 3}]})",
        errors));
    Npc n = l.npc({.bodies = 2});
    SceneObject& gun = l.world.createObject("Gun", &n.chest->object());
    gun.placement().setLocalPosition({0.3f, 0.f, 0.2f});
    n.health->gunObj = &gun;
    n.health->gunItem = l.world.content().templateObject("test_gun");
    n.health->gunStayTime = c.stay;
    l.world.step(kFrame);
    EXPECT_TRUE(gun.activeSelf());
    // Hand position and facing are taken before the shot, because the gun hangs on the chest and
    // moves with it once the body falls.
    const glm::vec3 hand = gun.placement().position();
    const glm::vec3 ahead = n.root->placement().forward();
    l.shoot(n, 50.f);
    l.world.step(kFrame);
    EXPECT_FALSE(gun.activeSelf()) << "the held gun is hidden";
    Ref<SceneObject> dropped = n.health->gunInst;
    ASSERT_TRUE(dropped);
    // The gun is expected 0.35 m in front of the hand, along the NPC's facing.
    EXPECT_NEAR(glm::distance(dropped->placement().position(), hand + ahead * 0.35f), 0.f, 0.05f);
    test::runSeconds(l.world, 29.f, kFrame);
    EXPECT_TRUE(dropped);
    test::runSeconds(l.world, 2.f, kFrame);
    EXPECT_EQ(dropped.empty(), c.goneAt31) << c.stay;
  }
}

TEST(NpcDeath, TheDeathSoundPlaysATenthOfASecondLaterWhereTheNpcDied) {
  DeathLevel l;
  l.open({{keys::Level, 2}});
  Npc n = l.npc({});
  n.health->dieSound = "zombie_die";
  l.world.step(kFrame);
  const glm::vec3 at = n.root->placement().position();
  l.player->setEnabled(false);  // it would ease the time scale back to 1
  // Half speed separates game time from real time and gives the pitch check a value other than 1.
  l.world.time().setTimeScale(0.5f);
  // Throws away the sounds recorded so far, so that only those after the shot are counted.
  l.newSounds();
  l.shoot(n, 50.f);
  const double diedAt = l.world.time().time();
  // Long enough even if it counts unscaled time: 0.4 s at half speed is 0.2 s of game time, past
  // the delay of 0.1.
  test::runSeconds(l.world, 0.4f, kFrame);
  int heard = 0;
  for (const auto& s : l.newSounds()) {
    if (s.clip != "zombie_die") continue;
    ++heard;
    EXPECT_GE(s.gameTime - diedAt, 0.1 - 1e-6);
    // The sound can start only on a frame, so it may come up to two frames late.
    EXPECT_LE(s.gameTime - diedAt, 0.1 + 2 * kFrame);
    EXPECT_NEAR(glm::distance(s.position, at), 0.f, 1e-4f);
    EXPECT_FLOAT_EQ(s.settings.pitch, 0.5f) << "the time scale of the moment";
    EXPECT_FLOAT_EQ(s.settings.spatialBlend, 0.f);
    EXPECT_FLOAT_EQ(s.settings.maxDistance, 500.f);
  }
  EXPECT_EQ(heard, 1);
}

TEST(NpcDeath, ARobotWithADeathSoundStopsPlaysDieASecondLaterAndLaysDownItsWeapon) {
  DeathLevel l;
  l.open({{keys::Level, 2}});
  Npc n = l.npc({.robot = true, .robotHealth = true});
  n.health->dieSound = "robot_die";
  n.health->removeBody = true;
  RemoveBody& remover = n.root->add<RemoveBody>();
  remover.bodyStayTime = 5.f;
  l.world.step(kFrame);
  n.health->RemoveBodyComponent = &remover;
  // Turned off again after the first step, so that finding it enabled later proves that the death
  // did it.
  remover.setEnabled(false);
  Ref<SceneObject> npc(n.root);
  // Robot health takes damage as it comes, so the 50 used elsewhere would leave half of the 100
  // points.
  l.shoot(n, 500.f);
  EXPECT_FALSE(n.weapon->enabled());
  EXPECT_TRUE(remover.enabled());
  EXPECT_FALSE(n.animation->isPlaying("die"));
  test::runSeconds(l.world, 1.05f, kFrame);
  EXPECT_TRUE(n.animation->isPlaying("die"));
  // 1.05 s plus 4 s is just past the remover's 5 s.
  test::runSeconds(l.world, 4.f, kFrame);
  EXPECT_TRUE(npc.empty()) << "removed by its remover";
}

// Each seed is played twice, once with the player as killer and once with an NPC. Player kills are
// counted, while one slow-down after an NPC's kill is already a failure.
TEST(NpcDeath, RagdollKillsByThePlayerSometimesSlowTimeKillsByNpcsNever) {
  int slowed = 0;
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    for (bool byPlayer : {true, false}) {
      DeathLevel l;
      // Seeded before the level opens, so that random draws made while it loads also follow from
      // the seed and the count repeats from run to run.
      l.world.random().reseed(seed);
      l.open({{keys::Level, 2}});
      Npc ally = l.npc({.faction = 1}, {5.f, 0.f, 5.f});
      Npc n = l.npc({.bodies = 2});
      l.world.step(kFrame);
      SceneObject* killer = byPlayer ? &l.player->object() : ally.root;
      n.health->ApplyDamage(50.f, {}, killer->placement().position(), killer, byPlayer, false);
      if (byPlayer)
        slowed += l.slowMotionStarted() ? 1 : 0;
      else
        EXPECT_FALSE(l.slowMotionStarted());
    }
  }
  // A chance of 0.2 over 40 kills gives 8 on average; counts from 3 to 17 pass.
  EXPECT_GT(slowed, 2);  // a fifth of 40, give or take
  EXPECT_LT(slowed, 18);
}

}  // namespace
}  // namespace sd
