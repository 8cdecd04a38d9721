// The whole way of a shot: the player aims and fires, the ray finds a body part of a shipped NPC, the zone
// scales the damage, the health dies and the body falls as a ragdoll or makes way for its corpse.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "damage/breakable_object.h"
#include "damage/character_damage.h"
#include "damage/damage_level.h"
#include "engine/input.h"
#include "engine/physics/ragdoll_joint.h"
#include "player/player_weapons.h"
#include "player/weapon_behavior.h"
#include "support/world_steps.h"

namespace sd {
namespace {

using test::DamageLevel;
using test::kFrame;

// Adds the player's view and weapons to the level, so that tests shoot through the input as a
// player would. The order is open, then arm, then fireAt: both pointers are null until open
// fetches them, and they belong to the level's objects, not to this struct.
struct Range : DamageLevel {
  CameraControl* view = nullptr;
  PlayerWeapons* weapons = nullptr;

  void open(std::initializer_list<std::pair<const char*, int>> keys) {
    DamageLevel::open(keys);
    view = CameraControl::ofMainCamera(world);
    weapons = player->PlayerWeaponsComponent.get();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(weapons, nullptr);
  }
  // Gives the player the numbered weapon, fills it and waits until it can fire. The checks are
  // EXPECT because the ASSERT macros need a function that returns void.
  WeaponBehavior& arm(int number) {
    WeaponBehavior* w = weapons->weaponAt(number);
    EXPECT_NE(w, nullptr);
    w->haveWeapon = true;
    // A hundred rounds both loaded and in reserve keep reloading out of the tests, which fire ten
    // shots at most.
    w->ammo = w->bulletsLeft = 100;
    EXPECT_TRUE(weapons->SelectWeapon(number));
    test::runSeconds(world, 1.f, kFrame);  // drawn and ready
    return *w;
  }
  // Turns the view onto a point and fires once.
  void fireAt(const glm::vec3& point) {
    const glm::vec3 eye = view->object().placement().position();
    const glm::vec3 d = glm::normalize(point - eye);
    // Yaw is measured from +z toward +x, and pitch is negated because a negative pitch looks up. A
    // point ahead and 45 degrees above the eye gives d = (0, 0.707, 0.707), hence yaw 0 and pitch
    // -45.
    view->SetView(glm::degrees(std::atan2(d.x, d.z)), -glm::degrees(std::asin(d.y)));
    world.input().tap(InputAction::Fire);
    // Two frames run so that the tap is handled and the hit has taken effect before the caller
    // checks it.
    world.step(kFrame);
    world.step(kFrame);
  }
};

TEST(WeaponPath, AShotInAZombiesHeadKillsItPaysTheKillAndItFallsAsOneFigure) {
  Range r;
  r.open({{keys::Assault, 1}, {keys::Level, 1}});
  r.arm(5);
  SceneObject& zombie = r.place("npc_zombie", {0.f, 0.f, 7.f});
  r.world.step(kFrame);
  auto* health = zombie.get<CharacterDamage>();
  ASSERT_NE(health, nullptr);
  // At least two parts are needed for the joint count below to mean anything: with a single body,
  // zero joints would pass.
  ASSERT_GE(health->bodies.size(), 2u) << "the shipped zombie is built of body parts";
  // Gold is cleared just before the shot, so whatever is there afterwards was paid for it. The
  // check asks for at least 1 because the headshot may add its own amount.
  r.world.prefs().set(keys::GoldLevel, 0);
  SceneObject* head = zombie.findChild("Model/Head");
  ASSERT_NE(head, nullptr);
  r.fireAt(head->get<CollisionShape>()->worldCenter());
  EXPECT_LE(health->hitPoints, 0.f);
  EXPECT_TRUE(health->ragdollActive);
  EXPECT_GE(r.key(keys::GoldLevel), 1) << "an assault kill (and the headshot pop-up's own pay)";
  EXPECT_EQ(r.panelText(r.player->Score), "+1 KILL");

  test::runSeconds(r.world, 0.2f, kFrame);
  std::vector<RagdollJoint*> joints;
  zombie.getAllInChildren<RagdollJoint>(joints, true);
  // Parts joined as a tree need one joint fewer than there are parts, for example 6 joints for 7
  // bodies. The table below then checks which part hangs on which.
  EXPECT_EQ(joints.size(), health->bodies.size() - 1)
      << "one figure: every part but the trunk hangs on another";
  for (RagdollJoint* j : joints) EXPECT_TRUE(j->connected()) << j->object().name();
  struct Case {
    const char* part;
    const char* hangsOn;
  } cases[] = {{"Head", "Chest"}, {"ArmL", "Chest"}, {"ArmR", "Chest"}, {"LegL", "Hips"}, {"LegR", "Hips"}};
  for (const Case& c : cases) {
    SceneObject* part = zombie.findChild(c.part);
    ASSERT_NE(part, nullptr) << c.part;
    ASSERT_NE(part->get<RagdollJoint>(), nullptr) << c.part;
    EXPECT_EQ(part->get<RagdollJoint>()->connectedBody->object().name(), c.hangsOn) << c.part;
  }

  test::runSeconds(r.world, 6.f, kFrame);
  // The extremes start far outside the arena so that the first body replaces both. Heights are
  // taken relative to the arena's origin, which makes the limits below distances from the floor.
  float highest = -1e9f, lowest = 1e9f, gap = 0.f;
  for (const auto& b : health->bodies) {
    const float y = b->object().placement().position().y - test::kArena.y;
    highest = std::max(highest, y);
    lowest = std::min(lowest, y);
  }
  // The joints gathered after the death are measured again here, so the largest gap covers the
  // fall as well as the rest.
  for (RagdollJoint* j : joints) gap = std::max(gap, j->pivotGap());
  EXPECT_LT(highest, 0.7f) << "the body lies on the floor";
  EXPECT_GT(lowest, -0.1f) << "nothing sank through it";
  EXPECT_LT(gap, 0.05f) << "the joints hold";
}

TEST(WeaponPath, EveryShippedNpcDiesAsARagdollOrTheRobotInPlace) {
  struct Case {
    const char* name;
    bool ragdoll;
  } cases[] = {{"npc_zombie", true}, {"npc_alien", true}, {"npc_granny", true}, {"npc_swat", true},
               {"npc_ally", true},   {"npc_kid", true},   {"npc_brian", true},  {"npc_robot", false}};
  for (const Case& c : cases) {
    DamageLevel l;
    l.open({{keys::SurvivalMode, 1}, {keys::Level, 1}});
    SceneObject& npc = l.place(c.name, {0.f, 0.f, 6.f});
    l.world.step(kFrame);
    auto* health = npc.get<CharacterDamage>();
    ASSERT_NE(health, nullptr) << c.name;
    // The Ref follows the object's life and turns empty once it is destroyed, which a plain
    // reference could not tell.
    Ref<SceneObject> kept(&npc);
    health->hitPoints = 1.f;  // granny and swat NPCs lose one point a hit
    health->ApplyDamage(1e6f, {0.f, 0.f, 1.f}, l.player->object().placement().position(), &l.player->object(),
                        true, false);
    EXPECT_LE(health->hitPoints, 0.f) << c.name;
    l.world.step(kFrame);
    EXPECT_EQ(health->ragdollActive, c.ragdoll) << c.name;
    if (c.ragdoll) {
      std::vector<RagdollJoint*> joints;
      npc.getAllInChildren<RagdollJoint>(joints, true);
      EXPECT_EQ(joints.size(), health->bodies.size() - 1) << c.name;
      // A body that is still kinematic would ignore gravity and hang in its last pose.
      for (const auto& b : health->bodies) EXPECT_FALSE(b->isKinematic) << c.name;
    } else {
      // The robot stays where it fell, plays its death and is removed by its remover later.
      EXPECT_TRUE(kept) << c.name;
      test::runSeconds(l.world, 1.1f, kFrame);
      AI* brain = npc.get<AI>();
      ASSERT_NE(brain, nullptr);
      ASSERT_TRUE(brain->AnimationComponent) << c.name;
      EXPECT_TRUE(brain->AnimationComponent->isPlaying("die")) << c.name;
      // By now about 21 seconds have passed since the death. The robot should be gone, so from
      // here the test looks at kept and no longer at npc or brain.
      test::runSeconds(l.world, 20.f, kFrame);
      EXPECT_TRUE(kept.empty()) << c.name << " is removed by its remover";
    }
  }
}

TEST(WeaponPath, AShotPropBreaksAndPays) {
  Range r;
  r.open({{keys::Level, 2}});
  r.arm(5);
  SceneObject& crate = r.place("prop_crate", {0.f, 0.f, 6.f});
  r.world.step(kFrame);
  r.world.prefs().set(keys::GoldLevel, 0);
  Ref<SceneObject> kept(&crate);
  // The aim point is taken once, before the first shot, because the crate may be gone by the time
  // the loop aims again.
  const glm::vec3 at = crate.get<CollisionShape>()->worldCenter();
  // Up to ten shots, ending as soon as the crate is destroyed. The half second between them leaves
  // time for the weapon to be ready again and for the broken crate to be removed.
  for (int i = 0; i < 10 && kept; ++i) {
    r.fireAt(at);
    test::runSeconds(r.world, 0.5f, kFrame);
  }
  EXPECT_TRUE(kept.empty()) << "shot to pieces";
  const int paid = r.key(keys::GoldLevel);
  // Any of the three payments passes, so the test does not depend on which one is drawn.
  EXPECT_TRUE(paid == 50 || paid == 100 || paid == 150) << paid;
}

}  // namespace
}  // namespace sd
