/*
 * Checks how bodies and dropped guns leave a DamageLevel, and what becomes of the arrows stuck in
 * a body. Arrows are attached with stickArrow, the body is then removed by RemoveBody or by a
 * replacement death, and expectReleased checks that the arrows came loose. The WeaponPickup tests
 * cover taking a gun and its timed removal. Objects that may be destroyed are watched through a
 * Ref, which turns empty when its object goes, while a plain reference would dangle. Timed tests
 * look once just before the limit and once just after it.
 */
#include "player/remove_body.h"

#include <gtest/gtest.h>

#include "damage/damage_level.h"
#include "engine/physics/box_shape.h"
#include "engine/physics/physics_body.h"
#include "player/arrow_object.h"
#include "player/player_weapons.h"
#include "player/weapon_behavior.h"
#include "player/weapon_pickup.h"
#include "support/world_steps.h"

namespace sd {
namespace {

using test::DamageLevel;
using test::kFrame;
using test::Npc;

// An arrow stuck in a body part, as the bow leaves one: riding on the part, kinematic, its box a trigger.
ArrowObject& stickArrow(DamageLevel& l, SceneObject& part, bool active = true) {
  // The arrow comes from the level's own template, so it carries the components the checks below
  // rely on.
  SceneObject* model = l.world.content().templateObject("arrow");
  EXPECT_NE(model, nullptr);
  SceneObject& arrow =
      l.world.instantiate(*model, part.placement().position(), glm::quat(1.f, 0.f, 0.f, 0.f), &part);
  auto* a = arrow.get<ArrowObject>();
  a->stuck = true;
  // A life of 1000 s is far longer than any run here, so an arrow that vanishes was lost with its
  // body.
  a->lifeTime = 1000.f;
  arrow.get<PhysicsBody>()->setKinematic(true);
  arrow.setActive(active);
  return *a;
}

// Takes the arrow as a Ref so that a destroyed one fails the first check instead of being
// dereferenced. Being loose means having no parent, being moved by the physics again and having a
// solid box rather than a trigger. The ASSERT macros require the void return type.
void expectReleased(const Ref<ArrowObject>& arrow, const char* what) {
  ASSERT_TRUE(arrow) << what << ": the arrow outlives the body";
  EXPECT_EQ(arrow->object().parent(), nullptr) << what;
  EXPECT_TRUE(arrow->falling) << what;
  EXPECT_EQ(arrow->object().tag(), "Usable") << what;
  ASSERT_NE(arrow->object().get<PhysicsBody>(), nullptr);
  EXPECT_FALSE(arrow->object().get<PhysicsBody>()->isKinematic) << what;
  EXPECT_FALSE(arrow->object().get<BoxShape>()->isTrigger) << what;
}

TEST(RemoveBody, AnEnabledRemoverTakesTheBodyAfterItsStayTimeAndLetsItsArrowsFall) {
  DamageLevel l;
  l.open({{keys::Level, 2}});
  SceneObject& body = l.world.createObject("Corpse");
  body.placement().setPosition(test::kArena + glm::vec3(0.f, 0.5f, 3.f));
  // The body is off while the remover is added and set, so the remover first becomes enabled with
  // its 3 s already in place.
  body.setActive(false);
  auto& remover = body.add<RemoveBody>();
  remover.bodyStayTime = 3.f;
  body.setActive(true);
  Ref<ArrowObject> arrow(&stickArrow(l, body));
  // A switched off child is easy to miss in a search through the children, so one arrow is hidden
  // to prove that it is let go too.
  Ref<ArrowObject> hidden(&stickArrow(l, body, false));
  l.world.step(kFrame);
  Ref<SceneObject> kept(&body);
  // One step and 2.9 s stay just short of the 3 s stay time; the 0.2 s further down carry the
  // total past it.
  test::runSeconds(l.world, 2.9f, kFrame);
  EXPECT_TRUE(kept);
  EXPECT_FALSE(arrow->falling);
  test::runSeconds(l.world, 0.2f, kFrame);
  EXPECT_TRUE(kept.empty());
  expectReleased(arrow, "a stuck arrow");
  expectReleased(hidden, "an inactive arrow");
  const float y = arrow->object().placement().position().y;
  test::runSeconds(l.world, 0.5f, kFrame);
  EXPECT_LT(arrow->object().placement().position().y, y) << "it drops";
}

TEST(RemoveBody, ARemoverSwitchedOffBeforeItsTimeNeverTakesTheBody) {
  DamageLevel l;
  l.open({{keys::Level, 2}});
  SceneObject& body = l.world.createObject("Living");
  auto& remover = body.add<RemoveBody>();
  remover.bodyStayTime = 1.f;
  l.world.step(kFrame);
  // Switching off comes after a step, so the remover has already been running. The 3 s that follow
  // are three times its stay time.
  remover.setEnabled(false);
  Ref<SceneObject> kept(&body);
  test::runSeconds(l.world, 3.f, kFrame);
  EXPECT_TRUE(kept);
}

TEST(RemoveBody, AReplacementDeathLetsGoOfTheArrowsInTheNpc) {
  DamageLevel l;
  l.open({{keys::Level, 2}});
  std::vector<ContentError> errors;
  // A bare object with only a name is enough as a replacement, since the test looks at the arrow
  // and not at the new body.
  ASSERT_TRUE(l.world.content().addTemplateText("test_dead", R"({"name": "Dead"})", errors));
  Npc n = l.npc({});
  n.health->deadReplacement = l.world.content().templateObject("test_dead");
  Ref<ArrowObject> arrow(&stickArrow(l, n.chest->object()));
  l.world.step(kFrame);
  l.shoot(n, 50.f);
  l.world.step(kFrame);
  expectReleased(arrow, "an arrow in the chest");
}

TEST(WeaponPickup, TheUseActionGivesTheWeaponAndItsRoundsAndThePickupGoes) {
  DamageLevel l;
  l.open({{keys::Level, 2}});
  PlayerWeapons* weapons = l.player->PlayerWeaponsComponent.get();
  ASSERT_NE(weapons, nullptr);
  // Stays at -1 when no weapon fits, which the check after the loop turns into a failure before
  // the number is used as an index.
  int number = -1;
  for (int i = 0; i < static_cast<int>(weapons->weaponOrder.size()); ++i) {
    WeaponBehavior* w = weapons->weaponAt(i);
    // Empty slots are skipped, and melee weapons too because the test counts rounds.
    if (w && !w->haveWeapon && !w->isMelee()) {
      number = i;
      break;
    }
  }
  ASSERT_GE(number, 0) << "the rig has a gun the player does not own";
  WeaponBehavior* gun = weapons->weaponAt(number);
  // The gun may hold rounds before it is owned, so the gain is measured from here: 10 rounds
  // before would have to become 55.
  const int roundsBefore = gun->ammo;
  SceneObject& lying = l.world.createObject("DroppedGun");
  auto& pickup = lying.add<WeaponPickup>();
  pickup.weaponNumber = number;
  pickup.ammoAmount = 45;
  Ref<SceneObject> kept(&lying);
  // Sent by name, as the use action does it, so this also fails if the pickup does not answer to
  // that message.
  ASSERT_TRUE(lying.sendMessageUpwards("PickUpItem"));
  EXPECT_TRUE(gun->haveWeapon);
  EXPECT_EQ(gun->ammo, roundsBefore + 45);
  EXPECT_EQ(weapons->CurrentWeaponBehaviorComponent.get(), gun) << "a new gun is taken in hand";
  l.world.step(kFrame);
  EXPECT_TRUE(kept.empty());

  // A pickup for a weapon number the set does not have stays where it is.
  SceneObject& stray = l.world.createObject("StrayGun");
  stray.add<WeaponPickup>().weaponNumber = 999;
  Ref<SceneObject> strayRef(&stray);
  stray.get<WeaponPickup>()->PickUpItem();
  l.world.step(kFrame);
  EXPECT_TRUE(strayRef);
}

TEST(WeaponPickup, ADroppedGunRemovesItselfAfterItsWait) {
  DamageLevel l;
  l.open({{keys::Level, 2}});
  SceneObject& lying = l.world.createObject("DroppedGun");
  auto& pickup = lying.add<WeaponPickup>();
  // The routine is started by hand with a wait of 5 s; the checks fall at about 4.9 s and 5.1 s.
  pickup.startRoutine("DestroyWeapon", pickup.DestroyWeapon(5.f));
  Ref<SceneObject> kept(&lying);
  test::runSeconds(l.world, 4.9f, kFrame);
  EXPECT_TRUE(kept);
  test::runSeconds(l.world, 0.2f, kFrame);
  EXPECT_TRUE(kept.empty());
}

}  // namespace
}  // namespace sd
