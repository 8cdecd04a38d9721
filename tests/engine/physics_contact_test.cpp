/*
 * Steps a small world one fixed step at a time and checks which contact hooks components get, on
 * which step and in which order, and how bodies move. Objects made by the fixture carry a
 * ContactLog that appends a line to one shared list for each hook, and take empties that list, so
 * each comparison covers just what happened since the last one. The other tests drive bodies by
 * gravity, impulses, forces and placement, and compare positions and velocities with simple hand
 * calculations.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/box_shape.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_shape.h"
#include "engine/world.h"

namespace sd {
namespace {

// At normal time scale a frame of this length makes one physics step, so the tests can count steps
// by counting frames.
constexpr float kStep = Time::kDefaultFixedStep;

// Writes every contact hook it receives as "<hook> <other object>".
class ContactLog : public Component {
 public:
  // Has to be set before the first contact, since write uses it unchecked; the fixture's object
  // does so right after adding the component.
  std::vector<std::string>* out = nullptr;
  void onTriggerEnter(CollisionShape& other) override { write("enter", other); }
  void onTriggerStay(CollisionShape& other) override { write("stay", other); }
  void onTriggerExit(CollisionShape& other) override { write("exit", other); }
  // Of collisions only the start is logged, so a crate resting on a floor adds no further lines.
  void onCollisionEnter(Contact& c) override {
    // A copy, because tests read the contact long after the hook has returned.
    lastContact = c;
    write("collide", *c.otherShape);
  }
  Contact lastContact;

 private:
  // Each line starts with the object that received the hook, as in "zone: enter ball", so both
  // sides of a contact can be told apart.
  void write(const char* hook, CollisionShape& other) {
    out->push_back(object().name() + ": " + hook + " " + other.object().name());
  }
};

class PhysicsContactTest : public ::testing::Test {
 protected:
  // Declared before the world: unloading the world at the end still reports exits into it.
  std::vector<std::string> events;
  World world;
  PhysicsWorld& physics = PhysicsWorld::install(world);

  SceneObject& object(const std::string& name, glm::vec3 position) {
    SceneObject& o = world.createObject(name);
    o.placement().setPosition(position);
    o.add<ContactLog>().out = &events;
    return o;
  }
  // The swap leaves the shared list empty for the next round.
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(events);
    return out;
  }
  void step() { world.step(kStep); }
};

using Events = std::vector<std::string>;

TEST_F(PhysicsContactTest, TriggerReportsEnterStayAndExitOnTheStepsTheyHappenToBothObjects) {
  SceneObject& zone = object("zone", {0, 0, 0});
  zone.add<BoxShape>().isTrigger = true;
  SceneObject& ball = object("ball", {0, 0, -3});
  ball.add<PhysicsBody>().isKinematic = true;
  ball.add<SphereShape>().radius = 0.25f;

  // The ball moves 0.5 per step along z: outside, touching from z = -0.75, outside again past 0.75.
  const float path[] = {-2.f, -1.f, -0.5f, 0.f, 0.5f, 1.f, 2.f};
  std::vector<Events> perStep;
  // Taking the events after each single step ties every hook to the step it came on; a hook one
  // step late would fail.
  for (float z : path) {
    ball.placement().setPosition({0, 0, z});
    step();
    perStep.push_back(take());
  }
  EXPECT_EQ(perStep[0], Events{});
  EXPECT_EQ(perStep[1], Events{});
  EXPECT_EQ(perStep[2], (Events{"zone: enter ball", "ball: enter zone"}));
  EXPECT_EQ(perStep[3], (Events{"zone: stay ball", "ball: stay zone"}));
  EXPECT_EQ(perStep[4], (Events{"zone: stay ball", "ball: stay zone"}));
  EXPECT_EQ(perStep[5], (Events{"zone: exit ball", "ball: exit zone"}));
  EXPECT_EQ(perStep[6], Events{});
}

TEST_F(PhysicsContactTest, StaticShapesInsideATriggerAreReportedToo) {
  SceneObject& zone = object("zone", {0, 0, 0});
  zone.add<SphereShape>().isTrigger = true;
  // Neither object has a PhysicsBody. The pillar covers x = −0.1 to 0.9, so it overlaps the sphere
  // around the origin.
  object("pillar", {0.4f, 0, 0}).add<BoxShape>();
  step();
  EXPECT_EQ(take(), (Events{"zone: enter pillar", "pillar: enter zone"}));
}

TEST_F(PhysicsContactTest, DeactivatingOrDisablingEndsContactsWithExitsAtOnce) {
  SceneObject& zone = object("zone", {0, 0, 0});
  auto& zoneShape = zone.add<BoxShape>();
  zoneShape.isTrigger = true;
  SceneObject& player = object("player", {0, 0, 0});
  player.add<PhysicsBody>().isKinematic = true;
  player.add<SphereShape>();
  step();
  // Throws away the enter events, so that the next list holds nothing but the exits.
  take();

  player.setActive(false);  // its own components are off already: only the zone hears of it
  // No step lies between the switch and this check: the exit must come from setActive itself.
  EXPECT_EQ(take(), (Events{"zone: exit player"}));
  step();
  // The exit was already reported and must not come a second time with the next step.
  EXPECT_EQ(take(), Events{});
  player.setActive(true);
  step();
  EXPECT_EQ(take(), (Events{"zone: enter player", "player: enter zone"}));

  zoneShape.setEnabled(false);  // the zone's object is still active: both sides hear the exit
  EXPECT_EQ(take(), (Events{"zone: exit player", "player: exit zone"}));
  step();
  EXPECT_EQ(take(), Events{});
  zoneShape.setEnabled(true);
  step();
  EXPECT_EQ(take(), (Events{"zone: enter player", "player: enter zone"}));

  // Destroying ends the contact the same way, at the end of the frame.
  world.destroy(player);
  step();
  // Destruction waits for the end of the frame, so the physics step still reports the stay to
  // both. Then the player goes, and only the zone hears the exit.
  EXPECT_EQ(take(), (Events{"zone: stay player", "player: stay zone", "zone: exit player"}));
}

TEST_F(PhysicsContactTest, IgnoredPairsReportNothingUntilAllowedAgain) {
  SceneObject& zone = object("zone", {0, 0, 0});
  auto& zoneShape = zone.add<BoxShape>();
  zoneShape.isTrigger = true;
  SceneObject& npc = object("npc", {0, 0, 0});
  npc.add<PhysicsBody>().isKinematic = true;
  auto& npcShape = npc.add<SphereShape>();
  // A third object that stays allowed shows that the zone itself keeps working. It overlaps the
  // npc as well, but neither is a trigger and both are kinematic, and no event is expected between
  // them.
  SceneObject& other = object("other", {0.2f, 0, 0});
  other.add<PhysicsBody>().isKinematic = true;
  other.add<SphereShape>();

  physics.ignoreContacts(zoneShape, npcShape);
  EXPECT_TRUE(zoneShape.ignores(npcShape));
  // The setting belongs to the pair, so both shapes must answer alike and the order of the
  // arguments does not matter.
  EXPECT_TRUE(npcShape.ignores(zoneShape));
  step();
  EXPECT_EQ(take(), (Events{"zone: enter other", "other: enter zone"}));
  // The setting survives switching the shape off and on.
  npcShape.setEnabled(false);
  npcShape.setEnabled(true);
  step();
  EXPECT_EQ(take(), (Events{"zone: stay other", "other: stay zone"}));
  physics.ignoreContacts(zoneShape, npcShape, false);
  step();
  // The npc has overlapped the zone all along, but for the contact hooks it enters only now.
  EXPECT_EQ(take(), (Events{"zone: enter npc", "npc: enter zone", "zone: stay other", "other: stay zone"}));
  // Ignoring a pair in contact ends it with an exit on the next step.
  physics.ignoreContacts(npcShape, zoneShape);
  step();
  // Unlike switching a shape off, ignoring a pair does not report the exit at once but with the
  // next step.
  EXPECT_EQ(take(), (Events{"zone: exit npc", "npc: exit zone", "zone: stay other", "other: stay zone"}));
}

TEST_F(PhysicsContactTest, ADestroyedShapeLeavesItsIgnoredPairsAndOthersKeepTheirs) {
  SceneObject& zone = object("zone", {0, 0, 0});
  auto& zoneShape = zone.add<BoxShape>();
  zoneShape.isTrigger = true;
  std::vector<SceneObject*> crowd;
  for (int i = 0; i < 6; ++i) {
    // The last one stands at x = 0.5, so all six overlap the zone and only the ignored pairs keep
    // the log empty.
    SceneObject& npc = object("npc" + std::to_string(i), {0.1f * static_cast<float>(i), 0, 0});
    npc.add<PhysicsBody>().isKinematic = true;
    physics.ignoreContacts(zoneShape, npc.add<SphereShape>());
    crowd.push_back(&npc);
  }
  step();
  EXPECT_EQ(take(), Events{});
  // Ignoring twice and allowing a pair never set change nothing.
  auto& kept = *crowd[1]->get<SphereShape>();
  physics.ignoreContacts(kept, zoneShape);
  EXPECT_TRUE(zoneShape.ignores(kept));
  physics.ignoreContacts(kept, *crowd[2]->get<SphereShape>(), false);
  EXPECT_TRUE(zoneShape.ignores(kept));

  world.destroy(*crowd[0]);
  // The object is really gone only after this frame, so the new shape has to be made after it to
  // have a chance of getting the same memory.
  step();
  take();
  // Whatever comes next, wherever it lands in memory, is a shape of its own.
  SceneObject& late = object("late", {0, 0, 0});
  late.add<PhysicsBody>().isKinematic = true;
  auto& lateShape = late.add<SphereShape>();
  EXPECT_FALSE(zoneShape.ignores(lateShape));
  step();
  EXPECT_EQ(take(), (Events{"zone: enter late", "late: enter zone"}));
  // Starts at 1 because the first pointer in the list belongs to the destroyed object.
  for (std::size_t i = 1; i < crowd.size(); ++i)
    EXPECT_TRUE(zoneShape.ignores(*crowd[i]->get<SphereShape>()));
}

TEST_F(PhysicsContactTest, FallingBodyReportsOneCollisionWithPointsAndStopsOnTheFloor) {
  SceneObject& floor = object("floor", {0, -0.5f, 0});
  floor.add<BoxShape>().size = {10, 1, 10};
  SceneObject& crate = object("crate", {0, 2, 0});
  auto& body = crate.add<PhysicsBody>();
  crate.add<BoxShape>();
  // The crate falls 1.5, from y = 2 to its resting height of 0.5, and the remaining steps let it
  // settle.
  for (int i = 0; i < 150; ++i) step();
  EXPECT_EQ(take(), (Events{"floor: collide crate", "crate: collide floor"}));
  EXPECT_NEAR(crate.placement().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(glm::length(body.velocity()), 0.f, 0.05f);
  const Contact& c = crate.get<ContactLog>()->lastContact;
  EXPECT_EQ(c.otherObject, &floor);
  EXPECT_EQ(c.otherBody, nullptr);
  ASSERT_GT(c.pointCount, 0);
  EXPECT_NEAR(c.points[0].normal.y, 1.f, 1e-3f);  // from the floor towards the crate
  EXPECT_NEAR(c.points[0].point.y, 0.f, 0.05f);
  // After a fall of 1.5 the crate moves at about √(2 · 9.81 · 1.5) ≈ 5.4 downwards, so the value
  // is well above 1 and positive.
  EXPECT_GT(c.relativeVelocity.y, 1.f);  // seen from the crate, the floor rushes up at it
}

TEST_F(PhysicsContactTest, IgnoredBodiesPassThroughEachOther) {
  SceneObject& floor = object("floor", {0, -0.5f, 0});
  auto& floorShape = floor.add<BoxShape>();
  floorShape.size = {10, 1, 10};
  // The crate's underside is at −0.01, just inside the floor, so the first step makes a contact
  // that ignoring must then end.
  SceneObject& crate = object("crate", {0, 0.49f, 0});  // already touching
  crate.add<PhysicsBody>();
  auto& crateShape = crate.add<BoxShape>();
  step();
  take();
  physics.ignoreContacts(crateShape, floorShape);
  for (int i = 0; i < 50; ++i) step();
  // Falling 3.49 takes about 0.84 seconds, so the 50 steps must cover more than that; a shorter
  // fixed step needs more of them.
  EXPECT_LT(crate.placement().position().y, -3.f);
  EXPECT_EQ(take(), Events{});
}

TEST_F(PhysicsContactTest, KinematicSwitchAtRunTime) {
  SceneObject& bone = object("bone", {0, 5, 0});
  auto& body = bone.add<PhysicsBody>();
  body.isKinematic = true;
  bone.add<SphereShape>();
  for (int i = 0; i < 10; ++i) step();
  EXPECT_FLOAT_EQ(bone.placement().position().y, 5.f);
  // If this impulse were only held back until the switch below, the body would shoot upwards and
  // the later height check would fail.
  body.addImpulse({0, 100, 0});  // kinematic bodies take no impulses
  step();
  EXPECT_FLOAT_EQ(bone.placement().position().y, 5.f);

  bone.placement().setPosition({1, 4, 0});  // kinematic: the body follows the placement
  body.isKinematic = false;
  body.addImpulse({2, 0, 0});  // applies the switch first, then the impulse
  EXPECT_NEAR(body.velocity().x, 2.f, 1e-4f);
  for (int i = 0; i < 10; ++i) step();
  // Free fall by 0.1 takes about 0.14 seconds, and 0.3 sideways at speed 2 takes 0.15, both within
  // the ten steps.
  EXPECT_LT(bone.placement().position().y, 3.9f);
  EXPECT_GT(bone.placement().position().x, 1.3f);

  body.setKinematic(true);
  const glm::vec3 held = bone.placement().position();
  for (int i = 0; i < 10; ++i) step();
  // Exact equality: a body made kinematic in flight must not drift at all, and its velocity is
  // dropped too.
  EXPECT_EQ(bone.placement().position(), held);
  EXPECT_EQ(body.velocity(), glm::vec3(0.f));
}

TEST_F(PhysicsContactTest, ImpulsesForcesAndSettings) {
  // Without gravity, each velocity below comes from the impulse or force alone.
  physics.setGravity({0, 0, 0});
  SceneObject& puck = object("puck", {0, 0, 0});
  auto& body = puck.add<PhysicsBody>();
  body.mass = 2.f;
  puck.add<BoxShape>();

  body.addImpulse({4, 0, 0});
  EXPECT_NEAR(body.velocity().x, 2.f, 1e-5f);  // impulse / mass
  body.addImpulseAtPoint({0, 0, 4}, {0.5f, 0, 0});
  // 4 / mass 2 = 2: hitting off the centre adds spin but takes nothing from the straight motion.
  EXPECT_NEAR(body.velocity().z, 2.f, 1e-5f);
  EXPECT_GT(glm::length(body.angularVelocity()), 1.f);  // off-centre: it spins
  // Back to rest, so that the force is measured from zero.
  body.setVelocity({0, 0, 0});
  body.setAngularVelocity({0, 0, 0});
  body.addForce({0, 10, 0});  // one step of 5 m/s² acceleration
  step();
  EXPECT_NEAR(body.velocity().y, 5.f * kStep, 1e-4f);
  step();
  EXPECT_NEAR(body.velocity().y, 5.f * kStep, 1e-4f);  // forces last one step

  physics.setGravity({0, -10, 0});
  body.useGravity = false;
  body.setVelocity({0, 0, 0});
  step();
  EXPECT_NEAR(body.velocity().y, 0.f, 1e-5f);
  body.useGravity = true;
  step();
  EXPECT_NEAR(body.velocity().y, -10.f * kStep, 1e-4f);

  // Pause: no steps, nothing moves.
  world.time().setTimeScale(0.f);
  // The body still has the speed from the last step, so an unchanged position proves that no step
  // was made.
  const glm::vec3 before = puck.placement().position();
  for (int i = 0; i < 5; ++i) step();
  EXPECT_EQ(puck.placement().position(), before);
}

TEST_F(PhysicsContactTest, StepsFollowScaledTimeInFixedSteps) {
  SceneObject& ball = object("ball", {0, 100, 0});
  auto& body = ball.add<PhysicsBody>();
  ball.add<SphereShape>();
  // Half speed: a second of frames makes half a second of physics, in steps of the fixed length.
  world.time().setTimeScale(0.5f);
  for (int i = 0; i < 60; ++i) world.step(1.f / 60.f);
  // Each step adds 9.81 · kStep to the falling speed, so dividing by that gives the number of
  // steps made.
  const int steps = static_cast<int>(std::lround(-body.velocity().y / (9.81f * kStep)));
  // One step of tolerance, because time short of a full step waits for a later frame.
  EXPECT_NEAR(steps, static_cast<int>(0.5f / kStep), 1);
  world.time().setTimeScale(1.f);
  for (int i = 0; i < 60; ++i) world.step(1.f / 60.f);
  // Half a second from the slow part plus a full one gives 1.5 seconds of fall, with two steps of
  // tolerance.
  EXPECT_NEAR(-body.velocity().y, 9.81f * 1.5f, 9.81f * 2 * kStep);
}

TEST_F(PhysicsContactTest, KinematicBodyPushesDynamicBodiesAside) {
  physics.setGravity({0, 0, 0});
  SceneObject& pusher = object("pusher", {-2, 0, 0});
  pusher.add<PhysicsBody>().isKinematic = true;
  pusher.add<BoxShape>();
  SceneObject& crate = object("crate", {0, 0, 0});
  crate.add<PhysicsBody>();
  crate.add<BoxShape>();
  for (int i = 0; i < 50; ++i) {
    // The pusher's front starts at −1.5 and meets the crate's back at −0.5 after 1.0 of travel, at
    // i = 20; from then on the crate has to give way.
    pusher.placement().setPosition({-2.f + 0.05f * static_cast<float>(i), 0, 0});
    step();
  }
  // The pusher's front reached x = 0.95: the crate's back (x − 0.5) is beyond it.
  EXPECT_GT(crate.placement().position().x, 1.4f);
  // The crate does not push back: a kinematic body ends exactly where its placement was set.
  EXPECT_EQ(pusher.placement().position().x, -2.f + 0.05f * 49);
}

TEST_F(PhysicsContactTest, ShapesOfBodiesFollowAndTeleportWithTheirObject) {
  physics.setGravity({0, 0, 0});
  SceneObject& crate = object("crate", {0, 0, 0});
  crate.add<PhysicsBody>();
  crate.add<BoxShape>();
  // Setting the placement of a dynamic body must move the body there, and the next step must not
  // write the old position back.
  crate.placement().setPosition({0, 0, 10});
  step();
  EXPECT_NEAR(crate.placement().position().z, 10.f, 1e-4f);
  std::vector<RayHit> hits;
  physics.rayCastAll({0, 0, 0}, {0, 0, 1}, 20.f, -1, hits);
  ASSERT_EQ(hits.size(), 1u);
  // A shape left behind at the origin would contain the ray's start and not be hit, so this
  // distance shows that the shape moved along.
  EXPECT_NEAR(hits[0].distance, 9.5f, 1e-3f);
}

}  // namespace
}  // namespace sd
