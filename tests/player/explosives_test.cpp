/*
 * Sets off barrels, a grenade fuse and mines in a small physics yard, and checks the damage to the
 * player, the push on bodies and the timing of chains. Yard supplies the floor and the player,
 * with barrel() and wall() adding the rest; run() advances the world so that delays and fuses can
 * elapse, and lost() reads the damage as missing health. Explosives destroy themselves when they
 * blow, so tests that look at them afterwards hold a Ref instead of a plain reference. The last
 * tests send hits through HitDelivery to a hanging prop and to the player's lean shape.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/box_shape.h"
#include "engine/physics/capsule_shape.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_shape.h"
#include "engine/world.h"
#include "game_state/keys.h"
#include "player/apple_fall.h"
#include "player/explosive_object.h"
#include "player/fps_player.h"
#include "player/hit_delivery.h"
#include "player/lean_collider_damage.h"
#include "player/mine_explosion.h"
#include "support/level_world.h"

namespace sd {
namespace {

// A physics yard with a floor at y = 0 and a mortal player standing at the origin (no rig: a body
// capsule on layer 11 and a lean sphere on layer 20 above it).
struct Yard {
  Yard() {
    // Set before the player component exists, so the mode is in place whenever the player first
    // reads it.
    world.prefs().set(keys::SurvivalMode, 1);  // mortal
    SceneObject& floor = world.createObject("Floor");
    floor.setLayer(10);
    floor.placement().setPosition({0, -0.5f, 0});
    floor.add<BoxShape>().size = {60, 1, 60};
    SceneObject& body = world.createObject("Player");
    body.setLayer(11);
    body.setTag("Player");
    body.placement().setPosition({0, 1, 0});
    auto& capsule = body.add<CapsuleShape>();
    capsule.radius = 0.4f;
    capsule.height = 2.f;
    player = &body.add<FPSPlayer>();
    // With regeneration on, health would creep back during run() and lost() would no longer equal
    // the damage dealt.
    player->regenerateHealth = false;
    SceneObject& head = world.createObject("Lean", &body);
    head.setLayer(20);
    head.placement().setLocalPosition({0, 0.6f, 0});
    head.add<SphereShape>().radius = 0.25f;
    head.add<LeanColliderDamage>();
    refresh(body);
    refresh(head);
    world.step(test::kFrame);
  }
  // Shapes sized after they were added join the physics again with their size.
  static void refresh(SceneObject& o) {
    for (auto& c : o.components())
      if (auto* s = dynamic_cast<CollisionShape*>(c.get())) {
        s->setEnabled(false);
        s->setEnabled(true);
      }
  }
  // Takes the point under the barrel; its centre lies 0.5 m higher. It gets no PhysicsBody, so it
  // stays where it is put, even above the floor or beyond its edge.
  ExplosiveObject& barrel(glm::vec3 feet, float damage = 100.f, float radius = 10.f) {
    SceneObject& o = world.createObject("Barrel" + std::to_string(++made));
    o.setLayer(0);
    o.setTag("Exploder");
    o.placement().setPosition(feet + glm::vec3(0, 0.5f, 0));
    o.add<BoxShape>().size = {0.6f, 1.f, 0.6f};
    auto& e = o.add<ExplosiveObject>();
    e.explosionDamage = damage;
    e.radius = radius;
    refresh(o);
    return e;
  }
  SceneObject& wall(glm::vec3 centre, glm::vec3 size) {
    SceneObject& o = world.createObject("Wall");
    o.setLayer(10);
    o.placement().setPosition(centre);
    o.add<BoxShape>().size = size;
    refresh(o);
    return o;
  }
  // Rounds to the nearest whole frame, since a plain cast would drop a frame whenever the division
  // lands just below a whole number.
  void run(float seconds) { test::runFrames(world, static_cast<int>(std::lround(seconds / test::kFrame))); }
  // Counts from a full health of 100, so it holds only while the player starts with that much.
  float lost() const { return 100.f - player->hitPoints; }

  World world;
  PhysicsWorld& physics = PhysicsWorld::install(world);
  FPSPlayer* player = nullptr;
  int made = 0;
};

TEST(Blast, DamageFallsOffLinearlyToTheRadiusAndThePlayerIsHitOnce) {
  struct Case {
    float distance;  // from the barrel's centre to the player's centre, metres
    // At 2 m of a 10 m radius the share is 1 - 0.2 = 0.8, so 80 of 100 damage, halved to 40.
    // Beyond the radius, at 10.5 m, nothing is lost.
    float lost;      // health: half of the falloff share of 100
  } cases[] = {{2.f, 40.f}, {5.f, 25.f}, {8.f, 10.f}, {10.5f, 0.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    Yard y;
    // The barrel's centre level with the player's, so the distance is along the ground.
    ExplosiveObject& e = y.barrel({c.distance, 0.5f, 0});
    e.ApplyDamage(50.f);  // more than its health: it goes off after its chain delay
    // The flag goes up at once while the blast waits for the chain delay. The barrel is not read
    // again after run(), because by then it may have destroyed itself.
    EXPECT_TRUE(e.detonated);
    EXPECT_FLOAT_EQ(y.lost(), 0.f) << "not before the delay";
    y.run(0.3f);
    EXPECT_NEAR(y.lost(), c.lost, 0.05f) << "one hit although both the body and the lean shape are in reach";
  }
}

TEST(Blast, LevelGeometryShieldsAndBodiesArePushedAway) {
  Yard y;
  // Fills x 2.75 to 3.25, between the player at 0 and the barrel at 5. At that distance an open
  // blast would cost 25, as in the falloff cases, so zero loss is the wall's doing.
  y.wall({3, 1, 0}, {0.5f, 4, 4});
  ExplosiveObject& e = y.barrel({5, 0.5f, 0});
  // A crate on the far side, free to move.
  SceneObject& crate = y.world.createObject("Crate");
  crate.setLayer(0);
  crate.placement().setPosition({8, 0.5f, 0});
  crate.add<BoxShape>().size = {1, 1, 1};
  auto& body = crate.add<PhysicsBody>();
  body.mass = 5.f;
  Yard::refresh(crate);
  y.run(0.5f);  // the crate settles on the floor
  e.Explode();
  EXPECT_FLOAT_EQ(y.lost(), 0.f) << "the wall stands between";
  y.run(0.1f);
  EXPECT_GT(body.velocity().x, 0.1f) << "pushed away from the centre";
}

TEST(Blast, BarrelsSetEachOtherOffOneChainDelayApart) {
  Yard y;
  std::vector<ExplosiveObject*> row;
  // Barrels stand 3 m apart with a 4 m radius, so a blast reaches its neighbour but not the one 6
  // m away. That forces the chain to run one barrel at a time.
  for (int i = 0; i < 3; ++i) row.push_back(&y.barrel({20.f + 3.f * i, 0, 0}, 100.f, 4.f));
  // Taken before the first blast, because the pointers in row dangle once their barrels are
  // destroyed.
  std::vector<Ref<SceneObject>> objects;
  for (auto* e : row) objects.push_back(e->object());
  // A far barrel outside every radius stays.
  // Watched through a reference: a barrel that went off has destroyed itself and must not be read.
  Ref<ExplosiveObject> far(y.barrel({40, 0, 0}, 100.f, 4.f));
  row[0]->instigator = y.player->object();
  row[0]->Explode();
  // A value of -1 means not yet gone. The loop stores the time of the first frame on which the Ref
  // reads empty, so each time is only exact to a frame and the gaps below need some tolerance.
  std::vector<float> goneAt(3, -1.f);
  for (int frame = 0; frame < 60; ++frame) {
    y.world.step(test::kFrame);
    for (int i = 0; i < 3; ++i)
      if (goneAt[i] < 0.f && !objects[i]) goneAt[i] = static_cast<float>(y.world.time().time());
  }
  for (int i = 0; i < 3; ++i) ASSERT_GT(goneAt[i], 0.f) << "barrel " << i << " went off";
  EXPECT_NEAR(goneAt[1] - goneAt[0], 0.15f, 0.035f);
  EXPECT_NEAR(goneAt[2] - goneAt[1], 0.15f, 0.035f);
  ASSERT_TRUE(far) << "the far barrel went off";
  EXPECT_FALSE(far->exploded);
  EXPECT_FLOAT_EQ(y.lost(), 0.f) << "the player stands far away";
}

TEST(Blast, AGrenadeFuseBurnsItsTimeAndHalfAStrongHitDoesNotSetABarrelOff) {
  Yard y;
  ExplosiveObject& grenade = y.barrel({30, 0, 0});
  Ref<ExplosiveObject> armed(grenade);
  grenade.Arm(2.f);
  y.run(1.9f);
  ASSERT_TRUE(armed) << "went off before its fuse burnt";
  EXPECT_FALSE(armed->exploded);
  y.run(0.2f);
  EXPECT_FALSE(armed) << "blown and gone";
  Yard z;
  ExplosiveObject& barrel = z.barrel({30, 0, 0});
  barrel.hitPoints = 10.f;
  Ref<ExplosiveObject> held(barrel);
  // One hit of 6 leaves a barrel with 10 hit points standing. The second brings the total to 12
  // and sets it off, so damage adds up between hits.
  barrel.ApplyDamage(6.f);
  z.run(0.5f);
  ASSERT_TRUE(held) << "half a strong hit set it off";
  EXPECT_FALSE(held->detonated);
  held->ApplyDamage(6.f);
  z.run(0.5f);
  EXPECT_FALSE(held) << "blown and gone";
}

TEST(Mine, BlowsWhenSteppedOnOrShotWhateverTheDamage) {
  struct Case {
    const char* what;
    bool stepOn;
    float shot;  // damage of a shot; 0 for none
    bool blows;
  } cases[] = {
      {"stepped on", true, 0, true}, {"shot for 0.01", false, 0.01f, true}, {"left alone", false, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Yard y;
    SceneObject& o = y.world.createObject("Mine");
    o.setLayer(0);
    o.placement().setPosition({6, 0.05f, 0});
    auto& zone = o.add<BoxShape>();
    // The zone spans y -0.1 to 0.2 and so overlaps the floor all along; the case left alone shows
    // that this contact does not set the mine off.
    zone.size = {0.8f, 0.3f, 0.8f};
    zone.isTrigger = true;
    auto& mine = o.add<MineExplosion>();
    mine.damage = 100.f;
    mine.radius = 4.f;
    Yard::refresh(o);
    y.run(0.2f);
    // Places the capsule's feet at y = 0, inside the zone, whose top is at 0.2.
    if (c.stepOn) y.player->object().placement().setPosition({6, 1, 0});
    if (c.shot > 0) mine.ApplyDamage(c.shot);
    Ref<MineExplosion> held(mine);
    y.run(1.f);
    EXPECT_EQ(!held, c.blows) << "a mine that blew is gone";
    if (c.stepOn) {
      // The player's centre at y = 1 is 0.95 m above the mine's at 0.05, so the share is 1 -
      // 0.2375 and the loss 50 * 0.7625 = 38.1.
      EXPECT_NEAR(y.lost(), 50.f * (1.f - 0.95f / 4.f), 0.5f) << "it blows under the player";
    }
  }
}

TEST(HangingProp, DropsOnceHitAndFallsToTheFloor) {
  Yard y;
  SceneObject& o = y.world.createObject("Apple");
  o.setLayer(0);
  o.placement().setPosition({4, 3, 0});
  o.add<SphereShape>().radius = 0.1f;
  auto& body = o.add<PhysicsBody>();
  body.isKinematic = true;
  auto& apple = o.add<AppleFall>();
  Yard::refresh(o);
  y.run(1.f);
  EXPECT_NEAR(o.placement().position().y, 3.f, 1e-4f) << "it hangs";
  HitRecord hit;
  hit.amount = 5.f;
  hit.isPlayer = true;
  EXPECT_EQ(HitDelivery::deliver(o, hit).target, HitTarget::Apple);
  EXPECT_TRUE(apple.fallen);
  // Falling 2.9 m takes about 0.77 s, which leaves over a second to come to rest with the centre
  // one radius, 0.1 m, above the floor.
  y.run(2.f);
  EXPECT_NEAR(o.placement().position().y, 0.1f, 0.05f) << "on the floor";
}

TEST(LeanShape, AShotAtTheLeaningHeadHurtsThePlayerByTheSameRule) {
  Yard y;
  SceneObject& head = *y.player->object().findChild("Lean");
  HitRecord hit;
  hit.amount = 30.f;
  EXPECT_EQ(HitDelivery::deliver(head, hit).target, HitTarget::Player);
  // Half of the 30 arrives, 100 - 15 = 85, the same halving as in the blast cases.
  EXPECT_FLOAT_EQ(y.player->hitPoints, 85.f);
}

}  // namespace
}  // namespace sd
