// Kinematic bodies hung side by side under one object (a character's hit zones): what casts, contacts
// and the step see of each zone while they move with their parent, switch to dynamic one by one, leave,
// or stop being siblings.
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/box_shape.h"
#include "engine/physics/capsule_shape.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_shape.h"
#include "engine/world.h"

namespace sd {
namespace {

constexpr float kStep = Time::kDefaultFixedStep;
constexpr int kZoneLayer = 13;
// Rays meet a box within its collision margin of the face.
constexpr float kCastSlack = 0.01f;

class PhysicsZoneBodyTest : public ::testing::Test {
 protected:
  World world;
  PhysicsWorld& physics = PhysicsWorld::install(world);
  std::vector<RayHit> hits;

  // A kinematic box zone of `size` at `local` under `parent`.
  SceneObject& zone(SceneObject& parent, const std::string& name, glm::vec3 local, int layer = kZoneLayer,
                    glm::vec3 size = glm::vec3(0.4f)) {
    SceneObject& o = world.createObject(name, &parent);
    o.setLayer(layer);
    o.placement().setLocalPosition(local);
    o.add<PhysicsBody>().isKinematic = true;
    o.add<BoxShape>().size = size;
    return o;
  }
  SceneObject& model(glm::vec3 position) {
    SceneObject& o = world.createObject("Model");
    o.placement().setPosition(position);
    return o;
  }
  SceneObject& floor() {
    SceneObject& o = world.createObject("Floor");
    o.placement().setPosition({0, -0.5f, 0});
    o.add<BoxShape>().size = {40, 1, 40};
    return o;
  }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) world.step(kStep);
  }
  std::vector<std::string> rayNames(glm::vec3 from, glm::vec3 direction, int mask) {
    physics.rayCastAll(from, direction, 50.f, mask, hits);
    std::vector<std::string> out;
    for (const RayHit& h : hits) out.push_back(h.object->name());
    return out;
  }
};

using Names = std::vector<std::string>;

TEST_F(PhysicsZoneBodyTest, EveryCastNamesTheZoneItsShapeAndItsBodyAndTestsEachZonesLayer) {
  SceneObject& m = model({0, 1, 0});
  SceneObject& head = zone(m, "Head", {0, 0, 2});
  SceneObject& chest = zone(m, "Chest", {0, 0, 4});
  SceneObject& arm = zone(m, "Arm", {0, 0, 6}, 9);
  step();

  struct Case {
    const char* what;
    int mask;
    Names seen;
  };
  const Case cases[] = {
      {"all layers", -1, {"Head", "Chest", "Arm"}},
      {"the zone layer", 1 << kZoneLayer, {"Head", "Chest"}},
      {"the arm's layer only", 1 << 9, {"Arm"}},
      {"neither layer", 1 << 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(rayNames({0, 1, 0}, {0, 0, 1}, c.mask), c.seen);
    physics.sphereCastAll({0, 1, 0}, 0.05f, {0, 0, 1}, 50.f, c.mask, hits);
    Names swept;
    for (const RayHit& h : hits) swept.push_back(h.object->name());
    EXPECT_EQ(swept, c.seen);
    EXPECT_EQ(physics.lineCast({0, 1, 0}, {0, 1, 10}, c.mask), !c.seen.empty());
  }
  // Each hit carries its own zone's shape and body, at that zone's face.
  physics.rayCastAll({0, 1, 0}, {0, 0, 1}, 50.f, -1, hits);
  ASSERT_EQ(hits.size(), 3u);
  const SceneObject* zones[] = {&head, &chest, &arm};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(hits[i].shape, zones[i]->get<BoxShape>());
    EXPECT_EQ(hits[i].body, zones[i]->get<PhysicsBody>());
    EXPECT_NEAR(hits[i].distance, 2.f * static_cast<float>(i + 1) - 0.2f, 1e-3f);
  }
  // A sweep starting inside a zone and an overlap probe name that zone alone.
  physics.sphereCastAll({0, 1, 4}, 0.05f, {1, 0, 0}, 5.f, -1, hits);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].object, &chest);
  std::vector<Overlap> overlaps;
  physics.overlapSphere({0, 1, 6.3f}, 0.2f, -1, overlaps);
  ASSERT_EQ(overlaps.size(), 1u);
  EXPECT_EQ(overlaps[0].object, &arm);
  EXPECT_EQ(overlaps[0].body, arm.get<PhysicsBody>());
  physics.overlapSphere({0, 1, 6.3f}, 0.2f, 1 << kZoneLayer, overlaps);
  EXPECT_TRUE(overlaps.empty());
}

TEST_F(PhysicsZoneBodyTest, ZonesAreWhereTheirOwnAndTheirParentsPlacementsPutThem) {
  SceneObject& m = model({0, 1, 0});
  SceneObject& head = zone(m, "Head", {0, 0, 2});
  zone(m, "Chest", {0, 0, 4});
  step();
  struct Case {
    const char* what;
    void (*move)(SceneObject& model, SceneObject& head);
    float headX, chestX;  // where a ray along x at the zone's z meets each, from x = -10
  };
  const Case cases[] = {
      {"the model moves",
       [](SceneObject& m, SceneObject&) {
         m.placement().setPosition({3, 1, 0});
       },
       2.8f, 2.8f},
      {"one zone moves in the model",
       [](SceneObject&, SceneObject& h) {
         h.placement().setLocalPosition({-2, 0, 2});
       },
       0.8f, 2.8f},
      {"the model turns half round (z becomes -z)",
       [](SceneObject& m, SceneObject&) {
         m.placement().setRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
       },
       4.8f, 2.8f},
      {"the model is scaled twice as large",
       [](SceneObject& m, SceneObject&) { m.placement().setLocalScale(glm::vec3(2.f)); }, 6.6f, 2.6f},
  };
  // Each case builds on the last; the expected faces are those of the combined placement.
  const float zOf[][2] = {{2, 4}, {2, 4}, {-2, -4}, {-4, -8}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    c.move(m, head);
    step();
    EXPECT_EQ(rayNames({-10, 1, zOf[i][0]}, {1, 0, 0}, -1), Names{"Head"});
    EXPECT_NEAR(hits.empty() ? 0.f : hits[0].point.x, c.headX, kCastSlack);
    EXPECT_EQ(rayNames({-10, 1, zOf[i][1]}, {1, 0, 0}, -1), Names{"Chest"});
    EXPECT_NEAR(hits.empty() ? 0.f : hits[0].point.x, c.chestX, kCastSlack);
  }
  // Brought up to date by hand between steps, a cast sees the new placement at once.
  m.placement().setLocalScale(glm::vec3(1.f));
  m.placement().setPosition({0, 1, 0});
  m.placement().setRotation(glm::quat(1, 0, 0, 0));
  head.placement().setLocalPosition({0, 0, 2});
  physics.syncTransforms();
  EXPECT_EQ(rayNames({-10, 1, 2}, {1, 0, 0}, -1), Names{"Head"});
}

TEST_F(PhysicsZoneBodyTest, ZonesTurnedDynamicOneByOneFallWhileTheRestStayHittable) {
  floor();
  SceneObject& m = model({0, 2, 0});
  std::vector<SceneObject*> zones;
  for (int i = 0; i < 4; ++i) zones.push_back(&zone(m, "Zone" + std::to_string(i), {0, 0, 2.f * i}));
  step();
  for (int fallen = 1; fallen <= 4; ++fallen) {
    SCOPED_TRACE(fallen);
    zones[fallen - 1]->get<PhysicsBody>()->setKinematic(false);
    step(60);
    for (int i = 0; i < 4; ++i) {
      const float y = zones[i]->placement().position().y;
      if (i < fallen)
        EXPECT_NEAR(y, 0.2f, 0.05f) << zones[i]->name() << " rests on the floor";
      else
        EXPECT_FLOAT_EQ(y, 2.f) << zones[i]->name() << " is still held";
      const std::string expected = zones[i]->name();
      EXPECT_EQ(rayNames({-10, y, 2.f * i}, {1, 0, 0}, 1 << kZoneLayer), Names{expected});
    }
  }
}

TEST_F(PhysicsZoneBodyTest, ZonesThatLeaveOrStopBeingSiblingsKeepBeingHitWhereTheyAre) {
  SceneObject& m = model({0, 1, 0});
  SceneObject& a = zone(m, "A", {0, 0, 2});
  SceneObject& b = zone(m, "B", {0, 0, 4});
  SceneObject& c = zone(m, "C", {0, 0, 6});
  SceneObject& d = zone(m, "D", {0, 0, 8});
  step();
  struct Case {
    const char* what;
    void (*change)(World& world, SceneObject& m, SceneObject& a, SceneObject& b, SceneObject& d);
    Names seen;
  };
  // Each case builds on the last.
  const Case cases[] = {
      {"one zone's body is switched off (its shape stays, as static geometry)",
       [](World&, SceneObject&, SceneObject&, SceneObject& b, SceneObject&) {
         b.get<PhysicsBody>()->setEnabled(false);
       },
       {"A", "B", "C", "D"}},
      {"a zone is destroyed",
       [](World& w, SceneObject&, SceneObject&, SceneObject&, SceneObject& d) { w.destroy(d); },
       {"A", "B", "C"}},
      {"the model gets a body of its own",
       [](World&, SceneObject& m, SceneObject&, SceneObject&, SceneObject&) {
         m.add<PhysicsBody>().isKinematic = true;
       },
       {"A", "B", "C"}},
      {"one zone moves to another parent",
       [](World&, SceneObject&, SceneObject& a, SceneObject&, SceneObject&) {
         a.setParent(nullptr);
         a.placement().setPosition({0, 1, 2});
       },
       {"A", "B", "C"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    k.change(world, m, a, b, d);
    step();
    EXPECT_EQ(rayNames({0, 1, 0}, {0, 0, 1}, -1), k.seen);
    // Moving the model carries what still hangs from it.
    m.placement().setPosition({0, 1, 0.5f});
    step();
    physics.rayCastAll({0, 1, 0}, {0, 0, 1}, 50.f, -1, hits);
    EXPECT_EQ(hits.size(), k.seen.size());
    for (const RayHit& h : hits) {
      const float expected = h.object->placement().position().z - 0.2f;
      EXPECT_NEAR(h.distance, expected, kCastSlack) << h.object->name();
    }
    m.placement().setPosition({0, 1, 0});
  }
  (void)c;
}

TEST_F(PhysicsZoneBodyTest, AMovingFigurePushesBodiesAndAnIgnoredZoneLetsOneThrough) {
  // Pushing: the figure walks into a crate.
  {
    World w;
    PhysicsWorld& p = PhysicsWorld::install(w);
    p.setGravity({0, 0, 0});
    SceneObject& m = w.createObject("Model");
    m.placement().setPosition({-2, 0, 0});
    for (int i = 0; i < 2; ++i) {
      SceneObject& z = w.createObject("Zone" + std::to_string(i), &m);
      z.placement().setLocalPosition({0, 0.5f * i, 0});
      z.add<PhysicsBody>().isKinematic = true;
      z.add<BoxShape>().size = glm::vec3(0.5f);
    }
    SceneObject& crate = w.createObject("Crate");
    crate.add<PhysicsBody>();
    crate.add<BoxShape>();
    for (int i = 0; i < 50; ++i) {
      m.placement().setPosition({-2.f + 0.05f * static_cast<float>(i), 0, 0});
      w.step(kStep);
    }
    // The zones' front reached x = 0.7: the crate's back is beyond it, and it moves on.
    EXPECT_GT(crate.placement().position().x, 1.2f);
    EXPECT_GT(crate.get<PhysicsBody>()->velocity().x, 1.f);
  }
  // Ignoring: two zones make a platform; a ball told to ignore one zone falls through it, the other ball
  // rests on the other zone.
  SceneObject& m = model({0, 0, 0});
  SceneObject& left = zone(m, "Left", {-1, 0, 0}, kZoneLayer, {1, 0.2f, 1});
  zone(m, "Right", {1, 0, 0}, kZoneLayer, {1, 0.2f, 1});
  auto ball = [&](const std::string& name, float x) -> SceneObject& {
    SceneObject& o = world.createObject(name);
    o.placement().setPosition({x, 0.5f, 0});
    o.add<PhysicsBody>();
    o.add<SphereShape>().radius = 0.2f;
    return o;
  };
  SceneObject& through = ball("Through", -1);
  SceneObject& resting = ball("Resting", 1);
  physics.ignoreContacts(*through.get<SphereShape>(), *left.get<BoxShape>());
  step(60);
  EXPECT_LT(through.placement().position().y, -1.f);
  EXPECT_NEAR(resting.placement().position().y, 0.3f, 0.03f);
}

TEST_F(PhysicsZoneBodyTest, ZoneMovesCountAsSolidChangesAndZonesMoveWithTheirFigure) {
  SceneObject& m = model({0, 1, 0});
  SceneObject& head = zone(m, "Head", {0, 0.5f, 0});
  zone(m, "Chest", {0, 0, 0}, 9);
  step(3);  // built and settled: the sizes set after adding the shapes are in
  const int zoneMask = 1 << kZoneLayer;
  std::uint64_t count = physics.solidChangeCount(zoneMask);
  step(3);
  EXPECT_EQ(physics.solidChangeCount(zoneMask), count) << "nothing moved";
  head.placement().setLocalPosition({0, 0.6f, 0});
  step();
  EXPECT_GT(physics.solidChangeCount(zoneMask), count) << "a zone moved in its figure";
  count = physics.solidChangeCount(zoneMask);
  const std::uint64_t other = physics.solidChangeCount(1 << 9);
  m.placement().setPosition({0, 1, 1});
  step();
  EXPECT_GT(physics.solidChangeCount(zoneMask), count) << "the figure moved";
  EXPECT_GT(physics.solidChangeCount(1 << 9), other);
  // The figure walking at 1.5 m/s: its zones report that velocity.
  for (int i = 1; i <= 10; ++i) {
    m.placement().setPosition({1.5f * kStep * static_cast<float>(i), 1, 1});
    step();
  }
  EXPECT_NEAR(head.get<PhysicsBody>()->velocity().x, 1.5f, 0.01f);
}

// Zones are checked for edits of their fields every sync without building their keys: every field of
// every kind of zone shape must still be noticed, however the zones ride along with the model.
TEST_F(PhysicsZoneBodyTest, EditsOfAZonesShapeFieldsAreSeenByTheNextCast) {
  SceneObject& m = model({0, 1, 0});
  SceneObject& box = zone(m, "Box", {0, 0, 2});
  SceneObject& ball = world.createObject("Ball", &m);
  ball.setLayer(kZoneLayer);
  ball.placement().setLocalPosition({0, 0, 4});
  ball.add<PhysicsBody>().isKinematic = true;
  ball.add<SphereShape>().radius = 0.2f;
  SceneObject& limb = world.createObject("Limb", &m);
  limb.setLayer(kZoneLayer);
  limb.placement().setLocalPosition({0, 0, 6});
  limb.add<PhysicsBody>().isKinematic = true;
  limb.add<CapsuleShape>().radius = 0.2f;
  step();
  struct Case {
    const char* what;
    void (*edit)(SceneObject& box, SceneObject& ball, SceneObject& limb);
    const char* name;
    glm::vec3 from;
    float hitX;  // where a ray along x meets the zone, from x = -10
  };
  const Case cases[] = {
      {"nothing edited", [](SceneObject&, SceneObject&, SceneObject&) {}, "Box", {-10, 1, 2}, -0.2f},
      {"the box widened",
       [](SceneObject& b, SceneObject&, SceneObject&) { b.get<BoxShape>()->size.x = 2.f; },
       "Box",
       {-10, 1, 2},
       -1.f},
      {"the box deepened",
       [](SceneObject& b, SceneObject&, SceneObject&) { b.get<BoxShape>()->size.z = 3.f; },
       "Box",
       {-10, 1, 3.3f},
       -1.f},
      {"the box's centre moved",
       [](SceneObject& b, SceneObject&, SceneObject&) {
         b.get<BoxShape>()->center = {-1, 0, 0};
       },
       "Box",
       {-10, 1, 2},
       -2.f},
      {"the ball grown",
       [](SceneObject&, SceneObject& s, SceneObject&) { s.get<SphereShape>()->radius = 0.6f; },
       "Ball",
       {-10, 1, 4},
       -0.6f},
      {"the limb made thicker",
       [](SceneObject&, SceneObject&, SceneObject& c) { c.get<CapsuleShape>()->radius = 0.5f; },
       "Limb",
       {-10, 1, 6},
       -0.5f},
      {"the limb laid along x",
       [](SceneObject&, SceneObject&, SceneObject& c) { c.get<CapsuleShape>()->direction = 0; },
       "Limb",
       {-10, 1, 6},
       -1.f},
      {"the limb lengthened along x",
       [](SceneObject&, SceneObject&, SceneObject& c) { c.get<CapsuleShape>()->height = 4.f; },
       "Limb",
       {-10, 1, 6},
       -2.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.edit(box, ball, limb);
    step();
    EXPECT_EQ(rayNames(c.from, {1, 0, 0}, -1), Names{c.name});
    EXPECT_NEAR(hits.empty() ? 0.f : hits[0].point.x, c.hitX, kCastSlack);
  }
}

}  // namespace
}  // namespace sd
