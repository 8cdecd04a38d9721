#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/box_shape.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/world.h"
#include "player/capsule_mover.h"

namespace sd {
namespace {

// A body standing on a floor, asked each frame what the walker asks: pushed out of what it overlaps,
// then the ground under it.
struct StandingBody {
  World world;
  PhysicsWorld& physics = PhysicsWorld::install(world);
  SceneObject& self = world.createObject("Player");
  CapsuleMover mover;
  glm::vec3 feet{0.f};

  StandingBody() {
    self.setLayer(11);
    box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    mover.body = {0.4f, 2.f, 0.5f, (1 << 0) | (1 << 10)};
  }
  SceneObject& box(const char* name, glm::vec3 centre, glm::vec3 size, bool kinematic = false) {
    SceneObject& o = world.createObject(name);
    o.setLayer(10);
    o.placement().setPosition(centre);
    if (kinematic) o.add<PhysicsBody>().isKinematic = true;
    auto& shape = o.add<BoxShape>();
    shape.size = size;
    shape.setEnabled(false);
    shape.setEnabled(true);
    return o;
  }
  void frame() {
    world.step(1.f / 60.f);
    feet = mover.pushOut(physics, self, feet);
    const CapsuleMover::Ground g = mover.findGround(physics, self, feet, 0.5f);
    if (g.found) feet.y = g.height;
  }
};

TEST(CapsuleMover, StandingStillAmongStillSceneryAsksTheWorldNothing) {
  StandingBody b;
  b.box("Wall", {0.9f, 1, 0}, {1, 2, 4});  // its face 0.4 m from the axis: touching the body
  for (int i = 0; i < 5; ++i) b.frame();
  const glm::vec3 settled = b.feet;
  const std::uint64_t queries = b.physics.queryCount();
  for (int i = 0; i < 60; ++i) b.frame();
  EXPECT_EQ(b.physics.queryCount(), queries);
  EXPECT_EQ(b.feet, settled);
  EXPECT_NEAR(b.feet.x, 0.4f - 0.4f - CapsuleMover::kSkin, 1e-3f) << "kept clear of the wall by the skin";
}

TEST(CapsuleMover, SomethingMovingIntoAStillBodyStillPushesItOut) {
  // The remembered answer must not outlive a change: a kinematic door closing into the body, and a
  // static wall placed into it, each push it aside.
  struct Case {
    const char* what;
    bool kinematic;
  };
  for (const Case& c : {Case{"a kinematic door sliding in", true}, Case{"a static wall moved in", false}}) {
    StandingBody b;
    SceneObject& door = b.box("Door", {3, 1, 0}, {1, 2, 4}, c.kinematic);
    for (int i = 0; i < 5; ++i) b.frame();
    for (int i = 0; i < 30; ++i) {
      door.placement().setPosition({3.f - 0.1f * static_cast<float>(i + 1), 1, 0});  // to x = 0, face -0.5
      b.frame();
    }
    EXPECT_NEAR(b.feet.x, -0.5f - 0.4f - CapsuleMover::kSkin, 0.05f) << c.what;
    EXPECT_NEAR(b.feet.y, 0.f, 1e-3f) << c.what;
    for (int i = 0; i < 3; ++i) b.frame();
    const std::uint64_t queries = b.physics.queryCount();
    for (int i = 0; i < 10; ++i) b.frame();
    EXPECT_EQ(b.physics.queryCount(), queries) << c.what << ": quiet again once the door stopped";
  }
}

}  // namespace
}  // namespace sd
