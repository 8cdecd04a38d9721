/*
 * Runs ray, line, sphere and capsule casts against small scenes with known positions and compares
 * the hits with distances worked out by hand. The fixture owns a World with physics installed, a
 * helper that places boxes, and one hit list that each cast fills anew. Tests mostly compare the
 * names of the hit objects in order, which checks both the selection and the nearest-first
 * sorting, then look at distance, point, normal, shape and body. Shapes are switched off and on
 * after their setup where the physics must build them with the new values.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/box_shape.h"
#include "engine/physics/capsule_shape.h"
#include "engine/physics/mesh_shape.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_shape.h"
#include "engine/world.h"

namespace sd {
namespace {

// The bits set are 0, 10, 11, 13 and 20: 1 + 1024 + 2048 + 8192 + 1048576 = 1059841.
constexpr int kNpcSightMask = 1059841;

class PhysicsCastTest : public ::testing::Test {
 protected:
  World world;
  // Needs the world to be constructed first, so it must stay below it.
  PhysicsWorld& physics = PhysicsWorld::install(world);
  std::vector<RayHit> hits;

  // With the default size of 1 the front face lies 0.5 before the position, which is where the .5
  // in most expected distances comes from.
  BoxShape& box(const std::string& name, glm::vec3 position, int layer = 0, glm::vec3 size = glm::vec3(1.f)) {
    SceneObject& o = world.createObject(name);
    o.setLayer(layer);
    o.placement().setPosition(position);
    auto& b = o.add<BoxShape>();
    b.size = size;
    // Shapes join the physics when enabled: re-enable so the size set above is what is built.
    b.setEnabled(false);
    b.setEnabled(true);
    return b;
  }

  // Keeps the order of the hits, so comparing with a list also checks the sorting.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const RayHit& h : hits) out.push_back(h.object->name());
    return out;
  }
};

TEST_F(PhysicsCastTest, RayReturnsEveryHitNearestFirstWithPointNormalAndDistance) {
  box("far", {0, 0, 15});
  box("near", {0, 0, 5});
  box("middle", {0, 0, 10});
  // The direction has length 2 and the expected distances are still in world units: its length
  // must not scale them.
  physics.rayCastAll({0, 0, 0}, {0, 0, 2}, 100.f, -1, hits);
  ASSERT_EQ(names(), (std::vector<std::string>{"near", "middle", "far"}));
  const float expected[] = {4.5f, 9.5f, 14.5f};
  for (std::size_t i = 0; i < hits.size(); ++i) {
    EXPECT_NEAR(hits[i].distance, expected[i], 1e-3f);
    EXPECT_NEAR(hits[i].point.z, expected[i], 1e-3f);
    EXPECT_NEAR(hits[i].normal.z, -1.f, 1e-3f);
    // The boxes have no PhysicsBody, so a hit on them carries a shape and an object but no body.
    EXPECT_EQ(hits[i].body, nullptr);
    EXPECT_EQ(&hits[i].shape->object(), hits[i].object);
  }
  // The cast stops at its length, and a line cast at its end point.
  physics.rayCastAll({0, 0, 0}, {0, 0, 1}, 10.f, -1, hits);
  EXPECT_EQ(names(), (std::vector<std::string>{"near", "middle"}));
  // Seen from z = 20 the back faces count: far at 15.5 gives 4.5, middle at 10.5 gives 9.5, and
  // near at 5.5 lies beyond the end at 7.
  physics.lineCastAll({0, 0, 20}, {0, 0, 7}, -1, hits);
  EXPECT_EQ(names(), (std::vector<std::string>{"far", "middle"}));
  EXPECT_NEAR(hits[0].distance, 4.5f, 1e-3f);
  EXPECT_TRUE(physics.lineCast({0, 0, 0}, {0, 0, 6}, -1));
  EXPECT_FALSE(physics.lineCast({0, 0, 0}, {0, 0, 4}, -1));
}

TEST_F(PhysicsCastTest, LayerMaskSelectsLayersAsTheNpcSightMaskNamesThem) {
  struct Case {
    int layer;
    bool seen;
  };
  // The unseen layers are mostly direct neighbours of the seen ones, to catch a shift by one bit;
  // 31 is the sign bit of the mask.
  const Case cases[] = {{0, true},  {10, true},  {11, true},  {13, true},  {20, true},  {1, false},
                        {9, false}, {12, false}, {14, false}, {19, false}, {21, false}, {31, false}};
  // Boxes stand 2 apart in the order of the table, so the expected names come out nearest first
  // without sorting.
  float z = 2;
  for (const Case& c : cases) {
    box("layer" + std::to_string(c.layer), {0, 0, z}, c.layer);
    z += 2;
  }
  std::vector<std::string> expected;
  for (const Case& c : cases)
    if (c.seen) expected.push_back("layer" + std::to_string(c.layer));
  physics.rayCastAll({0, 0, 0}, {0, 0, 1}, 100.f, kNpcSightMask, hits);
  EXPECT_EQ(names(), expected);
  physics.sphereCastAll({0, 0, 0}, 0.3f, {0, 0, 1}, 100.f, kNpcSightMask, hits);
  EXPECT_EQ(names(), expected);
  physics.rayCastAll({0, 0, 0}, {0, 0, 1}, 100.f, 1 << 13, hits);
  EXPECT_EQ(names(), (std::vector<std::string>{"layer13"}));
  // −1 has all 32 bits set, so layer 31 is found as well; a mask of 0 selects nothing.
  physics.rayCastAll({0, 0, 0}, {0, 0, 1}, 100.f, -1, hits);
  EXPECT_EQ(hits.size(), std::size(cases));
  physics.rayCastAll({0, 0, 0}, {0, 0, 1}, 100.f, 0, hits);
  EXPECT_TRUE(hits.empty());
}

TEST_F(PhysicsCastTest, SphereCastReportsAllHitsIncludingShapesOverlappingItsStart) {
  box("around start", {0, 0, 0}, 0, glm::vec3(0.5f));
  box("beside the line", {0.6f, 0, 5});  // missed by a ray along z, touched by a sphere of radius 0.3
  box("on the line", {0, 0, 8});
  box("out of reach", {3, 0, 5});
  physics.rayCastAll({0, 0, 0}, {0, 0, 1}, 20.f, -1, hits);
  EXPECT_EQ(names(), (std::vector<std::string>{"on the line"}));  // a ray does not see what it starts in

  // The box beside the line begins at x = 0.1, which is within the sphere's radius of 0.3 but off
  // the ray at x = 0.
  physics.sphereCastAll({0, 0, 0}, 0.3f, {0, 0, 1}, 20.f, -1, hits);
  ASSERT_EQ(names(), (std::vector<std::string>{"around start", "beside the line", "on the line"}));
  // A shape that overlaps the start has no entry point, so it is reported at distance 0 with a
  // normal opposite to the cast.
  EXPECT_EQ(hits[0].distance, 0.f);
  EXPECT_NEAR(hits[0].normal.z, -1.f, 1e-4f);
  // The box's edge is 0.1 off the path, so the sphere touches it √(0.3² − 0.1²) ≈ 0.28 before the
  // face, at about 4.22. That is within 0.05 of the 4.26 expected here.
  EXPECT_NEAR(hits[1].distance, 4.5f - 0.3f * 0.8f, 0.05f);  // front face reached before the centre line
  // Distance is how far the sphere's centre travels, 7.2, while the point lies on the box's face
  // at 7.5.
  EXPECT_NEAR(hits[2].distance, 7.5f - 0.3f, 1e-2f);
  EXPECT_NEAR(hits[2].point.z, 7.5f, 1e-2f);
}

TEST_F(PhysicsCastTest, CapsuleCastsSweepTheWholeUprightBody) {
  box("around the feet", {0, -0.8f, 0}, 0, glm::vec3(0.3f));   // inside the capsule's lower end
  box("low step ahead", {0, -0.85f, 4}, 0, {2.f, 0.3f, 1.f});  // under the centre, at foot height
  box("wall ahead", {0, 0, 8}, 0, {4.f, 4.f, 1.f});
  box("above the head", {0, 1.6f, 6}, 0, glm::vec3(0.5f));  // higher than the capsule reaches
  box("other layer", {0, 0, 2}, 5, glm::vec3(0.5f));
  // The height of 2 includes the round ends, so the capsule covers y = −1 to 1. The step's top at
  // −0.7 is in its way, the box above the head starts at 1.35, and the mask takes out layer 5
  // alone.
  physics.capsuleCastAll({0, 0, 0}, 0.4f, 2.f, {0, 0, 1}, 20.f, ~(1 << 5), hits);
  ASSERT_EQ(names(), (std::vector<std::string>{"around the feet", "low step ahead", "wall ahead"}));
  EXPECT_EQ(hits[0].distance, 0.f);
  EXPECT_NEAR(hits[1].distance, 3.5f - 0.4f, 0.05f);
  EXPECT_NEAR(hits[2].distance, 7.5f - 0.4f, 0.05f);

  // A sphere of the same radius at the centre passes over the step.
  physics.sphereCastAll({0, 0, 0}, 0.4f, {0, 0, 1}, 20.f, ~(1 << 5), hits);
  EXPECT_EQ(names(), (std::vector<std::string>{"wall ahead"}));

  // A capsule shorter than its own width is no capsule.
  physics.capsuleCastAll({0, 0, 0}, 0.4f, 0.5f, {0, 0, 1}, 20.f, -1, hits);
  EXPECT_TRUE(hits.empty());
}

TEST_F(PhysicsCastTest, MeshesGiveOneHitPerShapeOnTheSideFacingTheCast) {
  SceneObject& o = world.createObject("crate mesh");
  o.placement().setPosition({0, 0, 5});
  auto& mesh = o.add<MeshShape>();
  mesh.setBox({2, 2, 2});
  mesh.setEnabled(false);
  mesh.setEnabled(true);
  SceneObject& floor = world.createObject("floor");
  auto& plane = floor.add<MeshShape>();
  plane.setPlane(10, 10);
  plane.setEnabled(false);
  plane.setEnabled(true);

  // The ray passes through the front of the box at z = 4 and its back at z = 6, but the shape may
  // appear once, with the nearer face.
  physics.rayCastAll({0, 0, 0}, {0, 0, 1}, 20.f, -1, hits);
  ASSERT_EQ(names(), (std::vector<std::string>{"crate mesh"}));
  EXPECT_NEAR(hits[0].distance, 4.f, 1e-3f);
  EXPECT_NEAR(hits[0].normal.z, -1.f, 1e-3f);
  physics.rayCastAll({0, 5, 0}, {0, -1, 0}, 20.f, -1, hits);
  ASSERT_EQ(names(), (std::vector<std::string>{"floor"}));
  physics.rayCastAll({0, -5, 0}, {0, 1, 0}, 20.f, -1, hits);
  EXPECT_TRUE(hits.empty());  // the underside of a one-sided floor

  // Bad lists are left out with a message that names the object.
  SceneObject& broken = world.createObject("broken");
  auto& bad = broken.add<MeshShape>();
  bad.setEnabled(false);
  // Two vertices allow the indices 0 and 1. The entry at position 2 has the value 2, which is past
  // the end, and that is what the message reports.
  bad.setMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2});
  bad.setEnabled(true);
  EXPECT_TRUE(
      world.log().contains("MeshShape on '/broken' is left out of the physics: index 2 of the mesh is 2"));
}

TEST_F(PhysicsCastTest, HitsNameTheShapeAndTheBodyOfCompoundBodies) {
  SceneObject& o = world.createObject("ragdoll part");
  o.placement().setPosition({0, 0, 10});
  auto& body = o.add<PhysicsBody>();
  body.isKinematic = true;
  auto& upper = o.add<SphereShape>();
  // The offsets separate the two shapes in height: the sphere covers y = 0.5 to 1.5 and the
  // capsule −1.5 to −0.5, so each ray can meet only one of them.
  upper.center = {0, 1, 0};
  auto& lower = o.add<CapsuleShape>();
  lower.center = {0, -1, 0};
  lower.height = 1.f;
  lower.radius = 0.25f;
  for (CollisionShape* s : {static_cast<CollisionShape*>(&upper), static_cast<CollisionShape*>(&lower)}) {
    s->setEnabled(false);
    s->setEnabled(true);
  }
  physics.rayCastAll({0, 1, 0}, {0, 0, 1}, 20.f, -1, hits);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].shape, &upper);
  EXPECT_EQ(hits[0].body, &body);
  EXPECT_NEAR(hits[0].distance, 9.5f, 1e-3f);
  physics.rayCastAll({0, -1, 0}, {0, 0, 1}, 20.f, -1, hits);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].shape, &lower);
  // The capsule's radius of 0.25 puts its surface at 10 − 0.25.
  EXPECT_NEAR(hits[0].distance, 9.75f, 1e-2f);  // rays meet round shapes to Bullet's precision
}

TEST_F(PhysicsCastTest, TriggersAreSeenUnlessQueriesSkipThemAndDisabledShapesNever) {
  BoxShape& zone = box("zone", {0, 0, 3});
  zone.isTrigger = true;
  BoxShape& wall = box("wall", {0, 0, 6});
  physics.rayCastAll({0, 0, 0}, {0, 0, 1}, 20.f, -1, hits);
  EXPECT_EQ(names(), (std::vector<std::string>{"zone", "wall"}));
  physics.queriesHitTriggers = false;
  physics.rayCastAll({0, 0, 0}, {0, 0, 1}, 20.f, -1, hits);
  EXPECT_EQ(names(), (std::vector<std::string>{"wall"}));
  wall.setEnabled(false);
  physics.rayCastAll({0, 0, 0}, {0, 0, 1}, 20.f, -1, hits);
  EXPECT_TRUE(hits.empty());
  // The shape is enabled again first, so that the next empty result is due to the inactive object
  // alone. The zone stays out because triggers are still skipped.
  wall.setEnabled(true);
  wall.object().setActive(false);
  physics.sphereCastAll({0, 0, 0}, 0.2f, {0, 0, 1}, 20.f, -1, hits);
  EXPECT_TRUE(hits.empty());
}

TEST_F(PhysicsCastTest, CastsSeeShapesWhereTheirObjectsAreAfterAFrame) {
  BoxShape& moving = box("moving", {0, 0, 5});
  // No switching off and on here: the next cast must pick up the size by itself. The front moves
  // from 4.5 to 5 − 1.5 = 3.5.
  moving.size = {1, 1, 3};  // resized at run time
  physics.rayCastAll({0, 0, 0}, {0, 0, 1}, 20.f, -1, hits);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_NEAR(hits[0].distance, 3.5f, 1e-3f);
  moving.object().placement().setPosition({0, 0, 8});
  world.step(0.001f);  // shorter than a physics step: the frame alone brings the shape along
  physics.rayCastAll({0, 0, 0}, {0, 0, 1}, 20.f, -1, hits);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_NEAR(hits[0].distance, 6.5f, 1e-3f);
  // Children follow their parents; scale grows the shape.
  SceneObject& child = world.createObject("child", &moving.object());
  child.placement().setLocalPosition({0, 3, 0});
  child.placement().setLocalScale(glm::vec3(2.f));
  child.add<BoxShape>();
  // Brings the new placements into the physics without a frame. The child sits at (0, 3, 8), and
  // scale 2 makes its half size 1, so the front is at 7.
  physics.syncTransforms();
  physics.rayCastAll({0, 3, 0}, {0, 0, 1}, 20.f, -1, hits);
  ASSERT_EQ(names(), (std::vector<std::string>{"child"}));
  EXPECT_NEAR(hits[0].distance, 7.f, 1e-3f);
}

TEST_F(PhysicsCastTest, DegenerateCastsFindNothing) {
  // The box stands in the way of the casts along z, so an empty list means that the cast itself
  // was refused.
  box("box", {0, 0, 2});
  physics.rayCastAll({0, 0, 0}, {0, 0, 0}, 10.f, -1, hits);
  EXPECT_TRUE(hits.empty());
  physics.rayCastAll({0, 0, 0}, {0, 0, 1}, -1.f, -1, hits);
  EXPECT_TRUE(hits.empty());
  physics.sphereCastAll({0, 0, 0}, 0.f, {0, 0, 1}, 10.f, -1, hits);
  EXPECT_TRUE(hits.empty());
  physics.lineCastAll({1, 1, 1}, {1, 1, 1}, -1, hits);
  EXPECT_TRUE(hits.empty());
}

}  // namespace
}  // namespace sd
