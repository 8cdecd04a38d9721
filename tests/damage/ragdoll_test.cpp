#include "engine/physics/ragdoll.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/box_shape.h"
#include "engine/physics/capsule_shape.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/ragdoll_joint.h"
#include "engine/physics/sphere_shape.h"
#include "engine/world.h"

namespace sd {
namespace {

constexpr float kFrame = 1.f / 60.f;

// A 1.8 m figure of seven parts in the hierarchy an NPC model has: hips at the root of the parts, chest
// above, head on the chest, arms on the chest, legs on the hips. Every part starts kinematic, as while
// the NPC is alive.
struct Figure {
  SceneObject* root = nullptr;
  std::vector<Ref<PhysicsBody>> bodies;

  SceneObject& part(World& world, SceneObject& parent, const char* name, glm::vec3 local) {
    SceneObject& o = world.createObject(name, &parent);
    o.placement().setLocalPosition(local);
    return o;
  }
  void body(SceneObject& o, float mass) {
    auto& b = o.add<PhysicsBody>();
    b.mass = mass;
    b.isKinematic = true;
    bodies.emplace_back(&b);
  }
  void box(SceneObject& o, glm::vec3 size, glm::vec3 center, float mass) {
    auto& s = o.add<BoxShape>();
    s.size = size;
    s.center = center;
    body(o, mass);
  }
  void limb(SceneObject& o, float radius, float length, float mass) {
    auto& s = o.add<CapsuleShape>();
    s.radius = radius;
    s.height = length;
    s.center = {0.f, -length / 2.f, 0.f};  // hangs down from its joint
    body(o, mass);
  }

  Figure(World& world, glm::vec3 at) {
    root = &world.createObject("Zombie");
    root->placement().setPosition(at);
    SceneObject& hips = part(world, *root, "Hips", {0.f, 0.95f, 0.f});
    box(hips, {0.34f, 0.2f, 0.22f}, {0.f, 0.f, 0.f}, 12.f);
    SceneObject& chest = part(world, hips, "Chest", {0.f, 0.12f, 0.f});
    box(chest, {0.4f, 0.45f, 0.24f}, {0.f, 0.23f, 0.f}, 25.f);
    SceneObject& head = part(world, chest, "Head", {0.f, 0.5f, 0.f});
    auto& skull = head.add<SphereShape>();
    skull.radius = 0.11f;
    skull.center = {0.f, 0.12f, 0.f};
    body(head, 5.f);
    limb(part(world, chest, "ArmL", {-0.26f, 0.42f, 0.f}), 0.055f, 0.7f, 4.f);
    limb(part(world, chest, "ArmR", {0.26f, 0.42f, 0.f}), 0.055f, 0.7f, 4.f);
    limb(part(world, hips, "LegL", {-0.1f, -0.08f, 0.f}), 0.07f, 0.87f, 10.f);
    limb(part(world, hips, "LegR", {0.1f, -0.08f, 0.f}), 0.07f, 0.87f, 10.f);
  }

  void goLimp() {
    for (auto& b : bodies) b->setKinematic(false);
    Ragdoll::link(*root, bodies);
  }
  std::vector<RagdollJoint*> joints() const {
    std::vector<RagdollJoint*> out;
    root->getAllInChildren<RagdollJoint>(out, true);
    return out;
  }
  float highestGap() const {
    float gap = 0.f;
    for (RagdollJoint* j : joints()) gap = std::max(gap, j->pivotGap());
    return gap;
  }
  float fastest() const {
    float v = 0.f;
    for (auto& b : bodies) v = std::max(v, glm::length(b->velocity()));
    return v;
  }
  bool finite() const {
    for (auto& b : bodies) {
      const glm::vec3 p = b->object().placement().position();
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    }
    return true;
  }
};

class RagdollTest : public ::testing::Test {
 protected:
  World world;
  PhysicsWorld& physics = PhysicsWorld::install(world);

  void floorAt(float top, glm::vec3 center = {0.f, 0.f, 0.f}, glm::vec3 size = {40.f, 0.2f, 40.f}) {
    SceneObject& floor = world.createObject("Floor");
    floor.placement().setPosition({center.x, top - size.y / 2.f, center.z});
    floor.add<BoxShape>().size = size;
  }
  void run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) world.step(kFrame);
  }
};

TEST_F(RagdollTest, EveryPartHangsOnTheNearestBodyAboveItAndTheBodiesComeUpUnderTheRoot) {
  Figure f(world, {0.f, 0.f, 0.f});
  world.step(kFrame);
  f.goLimp();
  const auto joints = f.joints();
  ASSERT_EQ(joints.size(), 6u);  // seven parts, the hips hang on nothing
  struct Case {
    const char* part;
    const char* hangsOn;
  } cases[] = {{"Chest", "Hips"}, {"Head", "Chest"}, {"ArmL", "Chest"},
               {"ArmR", "Chest"}, {"LegL", "Hips"},  {"LegR", "Hips"}};
  for (const Case& c : cases) {
    SceneObject* part = f.root->findChild(c.part);
    ASSERT_NE(part, nullptr) << c.part << " is no longer a direct child of the root";
    RagdollJoint* joint = part->get<RagdollJoint>();
    ASSERT_NE(joint, nullptr) << c.part;
    EXPECT_TRUE(joint->connected()) << c.part;
    EXPECT_EQ(joint->connectedBody->object().name(), c.hangsOn) << c.part;
  }
  EXPECT_EQ(f.root->findChild("Hips")->get<RagdollJoint>(), nullptr);
}

TEST_F(RagdollTest, AFigureFallsToTheFloorHoldsTogetherAndComesToRest) {
  floorAt(0.f);
  Figure f(world, {0.f, 0.f, 0.f});
  world.step(kFrame);
  f.goLimp();
  f.bodies[1]->addImpulse({0.f, 0.f, 30.f});  // a shot in the chest
  float worstGap = 0.f;
  for (int i = 0; i < 60 * 8; ++i) {
    world.step(kFrame);
    worstGap = std::max(worstGap, f.highestGap());
    ASSERT_TRUE(f.finite()) << "frame " << i;
  }
  EXPECT_LT(worstGap, 0.2f) << "a joint tore open while falling";
  EXPECT_LT(f.highestGap(), 0.03f) << "a joint stays open at rest";
  EXPECT_LT(f.fastest(), 0.2f) << "still moving after 8 s";
  const float chestHeight = f.root->findChild("Chest")->placement().position().y;
  EXPECT_LT(chestHeight, 0.45f) << "the body is not lying on the floor";
  EXPECT_GT(chestHeight, 0.f) << "the body fell through the floor";
}

TEST_F(RagdollTest, AFigurePushedDownStairsTumblesToTheBottomWithoutSinkingIntoASTep) {
  // Ten steps of 0.2 m rise and 0.3 m run going down along +z from a landing 2 m up.
  floorAt(2.f, {0.f, 0.f, -1.5f}, {4.f, 0.2f, 3.f});
  for (int i = 0; i < 10; ++i) {
    const float top = 2.f - 0.2f * static_cast<float>(i + 1);
    SceneObject& tread = world.createObject("Step" + std::to_string(i));
    tread.placement().setPosition({0.f, top / 2.f, 0.15f + 0.3f * static_cast<float>(i)});
    tread.add<BoxShape>().size = {4.f, top > 0.f ? top : 0.01f, 0.3f};
  }
  floorAt(0.f, {0.f, 0.f, 10.f}, {10.f, 0.2f, 14.f});
  Figure f(world, {0.f, 2.f, -0.4f});
  world.step(kFrame);
  f.goLimp();
  for (auto& b : f.bodies) b->addImpulse(glm::vec3(0.f, 0.f, 2.f) * b->mass);
  for (int i = 0; i < 60 * 15; ++i) {
    world.step(kFrame);
    ASSERT_TRUE(f.finite()) << "frame " << i;
  }
  const glm::vec3 chest = f.root->findChild("Chest")->placement().position();
  EXPECT_LT(chest.y, 1.6f) << "the figure never went down the stairs";
  EXPECT_GT(chest.z, 0.3f);
  EXPECT_LT(f.highestGap(), 0.05f);
  // Nothing ended inside a tread: every part is above the stair surface under it.
  for (auto& b : f.bodies) {
    const glm::vec3 p = b->object().placement().position();
    const int step = static_cast<int>(std::floor((p.z - 0.0f) / 0.3f));
    const float surface = p.z < 0.f ? 2.f : (step >= 10 ? 0.f : 2.f - 0.2f * static_cast<float>(step + 1));
    EXPECT_GT(p.y, surface - 0.25f) << b->object().name() << " at z " << p.z;
  }
}

TEST_F(RagdollTest, JointsGoWithTheirBodiesWhetherAPartOrTheWholeFigureIsRemoved) {
  floorAt(0.f);
  Figure f(world, {0.f, 0.f, 0.f});
  world.step(kFrame);
  f.goLimp();
  run(0.2f);
  SceneObject* head = f.root->findChild("Head");
  RagdollJoint* neck = head->get<RagdollJoint>();
  ASSERT_TRUE(neck->connected());
  // The chest leaves the physics: the neck (on the head) and the chest's own joint let go at once.
  f.root->findChild("Chest")->get<PhysicsBody>()->setEnabled(false);
  EXPECT_FALSE(neck->connected());
  EXPECT_FALSE(f.root->findChild("Chest")->get<RagdollJoint>()->connected());
  EXPECT_TRUE(f.root->findChild("LegL")->get<RagdollJoint>()->connected());
  run(0.5f);  // the loose head falls on its own; nothing points at the removed body
  EXPECT_TRUE(f.finite());
  // The figure goes as a whole in the middle of a frame, joints and bodies in whatever order.
  world.destroy(*f.root);
  run(0.2f);
  EXPECT_EQ(physics.bodyCount(), 0u);
}

}  // namespace
}  // namespace sd
