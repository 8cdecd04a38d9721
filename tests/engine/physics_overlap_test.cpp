/*
 * Checks two answers of the physics world: which shapes an overlap probe enters and how to get out
 * of them, and whether a per-mask change counter moves when solid geometry does. Both tests build
 * their scene from boxes in a fresh world. The overlap test runs probes that refill one shared
 * result list, then reads it back as names. The counter test applies a chain of edits to one
 * scene, reading the counter on either side of each, so its order matters.
 */
#include <functional>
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

class PhysicsOverlapTest : public ::testing::Test {
 protected:
  World world;
  // Initialised from `world`, so it must stay declared after it.
  PhysicsWorld& physics = PhysicsWorld::install(world);
  std::vector<Overlap> out;

  BoxShape& box(const std::string& name, glm::vec3 position, int layer, glm::vec3 size,
                bool trigger = false) {
    SceneObject& o = world.createObject(name);
    o.setLayer(layer);
    o.placement().setPosition(position);
    auto& b = o.add<BoxShape>();
    b.size = size;
    b.isTrigger = trigger;
    b.setEnabled(false);  // joins again with the size set above
    b.setEnabled(true);
    return b;
  }
  // Folds only neighbouring repeats into one name, keeping the order of the results; an object
  // whose overlaps were split by another's would be listed twice.
  std::vector<std::string> names() const {
    std::vector<std::string> n;
    for (const Overlap& o : out)
      if (n.empty() || n.back() != o.object->name()) n.push_back(o.object->name());
    return n;
  }
};

TEST_F(PhysicsOverlapTest, OverlapsNameEveryShapeTheProbeEntersWithTheWayOut) {
  // A wall whose face is at x = 1, a floor whose top is at y = 0, a trigger and a shape on layer 13.
  box("wall", {1.5f, 1, 0}, 10, {1, 2, 4});
  box("floor", {0, -0.5f, 0}, 10, {10, 1, 10});
  box("zone", {0, 1, 0}, 10, {0.5f, 0.5f, 0.5f}, true);
  box("npc", {-0.9f, 1, 0}, 13, {0.4f, 0.4f, 0.4f});
  struct Case {
    const char* what;
    bool capsule;
    glm::vec3 centre;
    // One bit per layer, so 1 << 10 selects layer 10 alone and -1, with all bits set, selects
    // every layer.
    int mask;
    bool hitTriggers;
    std::vector<std::string> expected;
  };
  // The capsule reaches x = 0.75 + 0.3 = 1.05, past the wall's face at 1, and its lower end passes
  // below the floor's top at 0.
  const std::vector<Case> cases = {
      {"sphere into the wall only", false, {0.8f, 1, 0}, 1 << 10, false, {"wall"}},
      {"the mask leaves layer 13 out", false, {-0.6f, 1, 0}, 1 << 10, false, {}},
      {"layer 13 when asked", false, {-0.6f, 1, 0}, (1 << 10) | (1 << 13), false, {"npc"}},
      {"triggers follow the query setting", false, {0, 1, 0}, -1, true, {"zone"}},
      {"a tall capsule reaches wall and floor, in the order they joined",
       true,
       {0.75f, 0.9f, 0},
       1 << 10,
       false,
       {"wall", "floor"}},
      {"clear of everything", false, {0, 3, 0}, -1, true, {}},
  };
  for (const Case& c : cases) {
    physics.queriesHitTriggers = c.hitTriggers;
    if (c.capsule)
      physics.overlapCapsule(c.centre, 0.3f, 2.f, c.mask, out);
    else
      physics.overlapSphere(c.centre, 0.3f, c.mask, out);
    EXPECT_EQ(names(), c.expected) << c.what;
  }
  // The last case left this true. The probe below reaches x = 0.8 + 0.3 = 1.1, which is 0.1 beyond
  // the wall's face: the depth expected.
  physics.queriesHitTriggers = false;
  physics.overlapSphere({0.8f, 1, 0}, 0.3f, 1 << 10, out);
  // Without this, an empty result would skip the loop and pass unchecked.
  ASSERT_FALSE(out.empty());
  for (const Overlap& o : out) {
    EXPECT_NEAR(o.point.x, 1.f, 1e-3f) << "the point lies on the wall's face";
    EXPECT_NEAR(o.normal.x, -1.f, 1e-3f) << "the way out points away from the wall";
    EXPECT_NEAR(o.depth, 0.1f, 1e-3f);
  }
  // `out` still holds the wall from the query before, so this also shows that a refused probe
  // clears old results.
  physics.overlapSphere({0, 1, 0}, -1.f, -1, out);
  EXPECT_TRUE(out.empty()) << "a degenerate probe finds nothing";
}

TEST_F(PhysicsOverlapTest, TheSolidChangeCountMovesOnlyForWhatCanBlockAMover) {
  BoxShape& wall = box("wall", {5, 0, 0}, 10, {1, 1, 1});
  BoxShape& zone = box("zone", {-5, 0, 0}, 10, {1, 1, 1}, true);
  BoxShape& other = box("other", {0, 0, 5}, 13, {1, 1, 1});
  SceneObject& crate = world.createObject("crate");
  crate.setLayer(10);
  crate.add<BoxShape>();
  auto& crateBody = crate.add<PhysicsBody>();
  SceneObject& door = world.createObject("door");
  door.setLayer(10);
  door.add<BoxShape>();
  door.add<PhysicsBody>().isKinematic = true;
  world.step(0.02f);
  constexpr int kMask = 1 << 10;
  struct Step {
    const char* what;
    std::function<void()> change;
    bool counts;
  };
  // Each step starts from the scene the last one left: `other` moves unnoticed while on layer 13,
  // and counts once it joins layer 10.
  const std::vector<Step> steps = {
      {"a frame with nothing moved", [] {}, false},
      {"a falling dynamic crate", [&] { world.step(0.1f); }, false},
      {"a trigger moved",
       [&] {
         zone.object().placement().setPosition({-6, 0, 0});
       },
       false},
      {"a shape on another layer moved",
       [&] {
         other.object().placement().setPosition({0, 0, 6});
       },
       false},
      {"a static wall moved",
       [&] {
         wall.object().placement().setPosition({6, 0, 0});
       },
       true},
      {"a kinematic door moved",
       [&] {
         door.placement().setPosition({0, 0, -3});
       },
       true},
      {"a shape moved onto the layer", [&] { other.object().setLayer(10); }, true},
      {"a wall switched off", [&] { wall.setEnabled(false); }, true},
      {"the crate made kinematic", [&] { crateBody.isKinematic = true; }, true},
  };
  for (const Step& s : steps) {
    // Read again for every step, so only this step's change is judged, and by whether the count
    // differs, not by how much.
    const std::uint64_t before = physics.solidChangeCount(kMask);
    s.change();
    // The edits are made on the scene objects; this brings the physics side up to date before the
    // second reading.
    physics.syncTransforms();
    EXPECT_EQ(physics.solidChangeCount(kMask) != before, s.counts) << s.what;
  }
}

}  // namespace
}  // namespace sd
