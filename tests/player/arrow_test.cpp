/*
 * Shoots arrows through a small physics range and checks where they stick, what a hit does and
 * when they vanish. Range builds the floor, the shooter and a bow; shoot() creates an arrow, steps
 * one frame and launches it, and run() plays the flight out. An arrow can destroy itself, so tests
 * that expect this watch its object through a Ref taken beforehand.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/physics/box_shape.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_shape.h"
#include "engine/world.h"
#include "player/apple_fall.h"
#include "player/arrow_object.h"
#include "player/weapon_behavior.h"
#include "support/level_world.h"

namespace sd {
namespace {

struct Range {
  Range() {
    SceneObject& floor = world.createObject("Floor");
    floor.setLayer(10);
    floor.placement().setPosition({0, -0.5f, 0});
    floor.add<BoxShape>().size = {100, 1, 100};
    refresh(floor);
    // The shooter's own shape sits right in front of the arrow and must not stop it.
    SceneObject& shooterBody = world.createObject("Shooter");
    shooterBody.setLayer(0);
    // The box fills z 0.1 to 0.5, while a 0.7 m arrow shot from z = 0 reaches forward to 0.35, so
    // the two overlap before the flight begins.
    shooterBody.placement().setPosition({0, 1.5f, 0.3f});
    shooterBody.add<BoxShape>().size = {1, 1, 0.4f};
    refresh(shooterBody);
    shooter = shooterBody;
    SceneObject& bowObject = world.createObject("Bow", &shooterBody);
    bowWeapon = &bowObject.add<WeaponBehavior>();
    bowWeapon->ammo = 3;
    world.step(test::kFrame);
  }
  static void refresh(SceneObject& o) {
    for (auto& c : o.components())
      if (auto* s = dynamic_cast<CollisionShape*>(c.get())) {
        s->setEnabled(false);
        s->setEnabled(true);
      }
  }
  ArrowObject& shoot(glm::vec3 from, glm::vec3 velocity) {
    SceneObject& o = world.createObject("Arrow");
    o.setLayer(2);
    o.placement().setPosition(from);
    o.add<BoxShape>().size = {0.03f, 0.03f, 0.7f};
    o.add<PhysicsBody>().mass = 0.05f;
    auto& arrow = o.add<ArrowObject>();
    arrow.shooter = shooter;
    arrow.bow = bowWeapon->object();
    refresh(o);
    world.step(test::kFrame);  // started
    arrow.Launch(velocity);
    return arrow;
  }
  void run(float seconds) { test::runFrames(world, static_cast<int>(std::lround(seconds / test::kFrame))); }

  World world;
  // Must stay declared below world, which it uses. Member initialisers run before the
  // constructor's body, so physics is installed by the time the first shape is added.
  PhysicsWorld& physics = PhysicsWorld::install(world);
  Ref<SceneObject> shooter;
  WeaponBehavior* bowWeapon = nullptr;
};

TEST(Arrow, FliesUnderGravityAndSticksInTheWallWhereTheCurveMeetsIt) {
  struct Case {
    float speed;                          // metres per second, level
  } cases[] = {{40.f}, {80.f}, {160.f}};  // the fastest covers 2.7 m a frame, far more than the wall is thick
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    Range r;
    SceneObject& wall = r.world.createObject("Wall");
    wall.setLayer(10);
    wall.placement().setPosition({0, 2, 20.1f});
    wall.add<BoxShape>().size = {10, 4, 0.2f};  // its face at z = 20
    Range::refresh(wall);
    ArrowObject& arrow = r.shoot({0, 1.5f, 0}, {0, 0, c.speed});
    r.run(1.5f);
    ASSERT_TRUE(arrow.stuck);
    // Level flight over 20 m takes 0.5 s at 40 m/s, a drop of 1.23 m, so the hit is expected at y
    // = 0.27. At 160 m/s it takes 0.125 s and drops 0.08 m, giving y = 1.42.
    const float t = 20.f / c.speed;
    const float expectedY = 1.5f - 0.5f * 9.81f * t * t;
    const glm::vec3 tip =
        arrow.object().placement().position() + arrow.object().placement().forward() * 0.35f;
    EXPECT_NEAR(tip.z, 20.12f, 0.05f) << "the tip is buried in the face";
    EXPECT_NEAR(tip.y, expectedY, 0.1f) << "a fixed step integrates a little more drop";
    EXPECT_EQ(arrow.object().parent(), &wall) << "it rides along with what it hit";
    const glm::vec3 restingAt = arrow.object().placement().position();
    r.run(1.f);
    EXPECT_NEAR(glm::length(arrow.object().placement().position() - restingAt), 0.f, 1e-4f) << "and stays";
  }
}

TEST(Arrow, AHitLetsAHangingPropGoAndAReleasedArrowCanBePickedUp) {
  Range r;
  SceneObject& o = r.world.createObject("Apple");
  o.setLayer(0);
  o.placement().setPosition({0, 1.5f, 10});
  o.add<SphereShape>().radius = 0.3f;
  o.add<PhysicsBody>().isKinematic = true;
  auto& apple = o.add<AppleFall>();
  Range::refresh(o);
  // The apple is reached after about 10 / 60 = 0.167 s: the arrow has risen 0.1 m and dropped 0.14
  // m, well within the 0.3 m radius.
  ArrowObject& arrow = r.shoot({0, 1.5f, 0}, {0, 0.6f, 60});
  r.run(0.5f);
  EXPECT_TRUE(apple.fallen);
  ASSERT_TRUE(arrow.stuck);
  EXPECT_EQ(arrow.object().parent(), &o);
  // A lying arrow goes back to the bow once.
  Ref<SceneObject> held(arrow.object());
  arrow.PickUpItem();
  r.world.step(test::kFrame);
  EXPECT_EQ(r.bowWeapon->ammo, 4);
  EXPECT_FALSE(held) << "picked up";
}

TEST(Arrow, AMissRemovesItselfAfterItsLifeTime) {
  Range r;
  // Thrown up at 10 m/s, it lands after about 2.2 s near z = 22, still on the floor. It is gone by
  // 5.5 s, so sticking neither cancels the 5 s lifetime nor restarts it.
  ArrowObject& arrow = r.shoot({0, 1.5f, 0}, {0, 10, 10});
  arrow.lifeTime = 5.f;
  Ref<SceneObject> held(arrow.object());
  r.run(4.5f);
  EXPECT_TRUE(held);
  EXPECT_TRUE(arrow.stuck) << "in the floor";
  r.run(1.f);
  EXPECT_FALSE(held);
}

}  // namespace
}  // namespace sd
