/*
 * Places decals on objects in a stepped World and checks where they sit, when they show and how
 * DecalPool recycles them. A mark is attached to a host object and follows it in position,
 * rotation and visibility as frames pass; it returns to the pool when the host is destroyed, when
 * it is taken back, or when a full pool needs its slot. The tests therefore change a host, step
 * the world, and then read the mark or the pool's counts.
 */
#include <gtest/gtest.h>

#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/fx/decal.h"
#include "engine/fx/decal_pool.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"
#include "engine/world.h"

namespace sd {
namespace {

constexpr float kDt = 1.f / 60.f;
const Color kDark{0.1f, 0.1f, 0.1f, 1.f};

void expectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// `pool` is obtained from `world`, so it must stay declared after it: members are initialised in
// declaration order.
struct DecalFixture : ::testing::Test {
  World world;
  DecalPool& pool = DecalPool::of(world);

  SceneObject& wall(const glm::vec3& at) {
    SceneObject& o = world.createObject("Wall");
    o.placement().setPosition(at);
    return o;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(kDt);
  }
};

TEST_F(DecalFixture, AMarkSitsOnTheSurfaceFacingOutAndFollowsWhatItMarks) {
  SceneObject& door = wall({2, 0, 0});
  door.placement().setLocalScale({1.f, 2.f, 0.1f});  // stretched: normals must still face out
  Decal* mark = pool.place(door, {2, 1, -0.05f}, {0, 0, -1}, "bullet", kDark, 0.08f);
  ASSERT_NE(mark, nullptr);
  EXPECT_TRUE(mark->visible());
  expectNear(mark->object().placement().position(), {2, 1, -0.05f});
  expectNear(mark->object().placement().forward(), {0, 0, -1});
  EXPECT_EQ(mark->attachedTo.get(), &door);

  // The door swings a quarter turn about its hinge axis (y): the mark swings with it.
  door.placement().setRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0)));
  frames(1);
  // hostPoint is kept in the door's own space, so transforming it by the door's current placement
  // gives where the mark belongs now.
  expectNear(mark->object().placement().position(), door.placement().transformPoint(mark->hostPoint));
  expectNear(mark->object().placement().forward(), {-1, 0, 0});

  // Hidden with what it marks, shown again with it.
  door.setActive(false);
  frames(1);
  EXPECT_FALSE(mark->visible());
  door.setActive(true);
  frames(1);
  EXPECT_TRUE(mark->visible());
}

TEST_F(DecalFixture, MarksOfADestroyedObjectGoBackToThePoolAndAreReused) {
  SceneObject& crate = wall({0, 0, 3});
  SceneObject& lid = world.createObject("Lid", &crate);
  for (int i = 0; i < 3; ++i) pool.place(crate, {0, 0.1f * i, 2.5f}, {0, 0, -1}, "bullet", kDark, 0.1f);
  // A mark on a child: destroying the crate takes the lid with it, so this one must come back as
  // well, making 4.
  pool.place(lid, {0, 0.5f, 2.5f}, {0, 1, 0}, "melee", kDark, 0.1f);
  EXPECT_EQ(pool.inUse(), 4u);
  world.destroy(crate);
  frames(2);
  EXPECT_EQ(pool.inUse(), 0u);
  EXPECT_EQ(pool.pooled(), 4u) << "the decal objects outlive what they marked";

  SceneObject& other = wall({0, 0, -3});
  for (int i = 0; i < 4; ++i) pool.place(other, {0, 0, -3}, {0, 0, 1}, "bullet", kDark, 0.1f);
  // Still 4 pooled after four new marks, so the returned decals were used again and none were
  // created.
  EXPECT_EQ(pool.pooled(), 4u);
  EXPECT_EQ(pool.inUse(), 4u);
}

TEST_F(DecalFixture, AFullPoolReusesItsOldestMarks) {
  struct Case {
    std::size_t capacity;
    int placed;
  };
  const Case cases[] = {{1, 3}, {8, 8}, {8, 20}, {128, 300}};
  for (const Case& c : cases) {
    // A world per case gives each capacity a pool with no marks left from the previous row.
    World w;
    DecalPool& p = DecalPool::of(w);
    p.setCapacity(c.capacity);
    SceneObject& target = w.createObject("Target");
    std::vector<Decal*> placed;
    for (int i = 0; i < c.placed; ++i) {
      placed.push_back(p.place(target, {0.f, 0.f, 0.01f * i}, {0, 1, 0}, "bullet", kDark, 0.1f));
      // A frame passes between marks, so they differ in age and the oldest is well defined.
      w.step(kDt);
    }
    const std::size_t expected = std::min<std::size_t>(c.capacity, static_cast<std::size_t>(c.placed));
    EXPECT_EQ(p.pooled(), expected);
    EXPECT_EQ(p.inUse(), expected);
    // The newest `capacity` marks are the ones still standing, at their own points.
    for (std::size_t k = 0; k < expected; ++k) {
      // Walks back from the newest mark. With capacity 8 and 20 placed, the indices run from 19
      // down to 12, at z 0.19 to 0.12. Earlier entries in `placed` may point to decals that have
      // since been reused, so they are not looked at.
      const int index = c.placed - 1 - static_cast<int>(k);
      Decal* d = placed[static_cast<std::size_t>(index)];
      EXPECT_NEAR(d->object().placement().position().z, 0.01f * index, 1e-5f) << "capacity " << c.capacity;
    }
  }
}

TEST_F(DecalFixture, MarksCanBeTakenBackFromAnObjectAndItsChildren) {
  SceneObject& gun = wall({0, 1, 0});
  SceneObject& barrel = world.createObject("Barrel", &gun);
  SceneObject& floor = wall({0, 0, 0});
  pool.place(gun, {0, 1, 0}, {0, 1, 0}, "bullet", kDark, 0.1f);
  pool.place(barrel, {0, 1, 0.3f}, {0, 1, 0}, "bullet", kDark, 0.1f);
  Decal* onFloor = pool.place(floor, {1, 0, 0}, {0, 1, 0}, "scorch", kDark, 1.f);
  // Counts the gun's own mark and the one on its child barrel; the floor's mark stays.
  EXPECT_EQ(pool.returnAllOn(gun), 2);
  EXPECT_EQ(pool.inUse(), 1u);
  EXPECT_TRUE(onFloor->visible());
  EXPECT_EQ(onFloor->decalKind(), DecalKind::Scorch);
  // A hidden or dying object takes no new mark.
  floor.setActive(false);
  EXPECT_EQ(pool.place(floor, {1, 0, 0}, {0, 1, 0}, "bullet", kDark, 0.1f), nullptr);
}

TEST_F(DecalFixture, ANewSceneStartsAnEmptyPoolAndTheMarksAreOrdinaryObjects) {
  SceneObject& target = wall({0, 0, 0});
  Decal* d = pool.place(target, {0, 0, 0}, {0, 1, 0}, "blood", {0.5f, 0, 0, 1}, 0.3f);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->object().path(), "/Decal Pool/Decal");
  const TypeDesc* type = TypeRegistry::instance().find("Decal");
  ASSERT_NE(type, nullptr);
  // The fields must be registered under these names to be reachable through the type registry,
  // like those of other components.
  for (const char* name : {"kind", "color", "size", "attachedTo", "hostPoint", "hostNormal"})
    EXPECT_NE(type->field(name), nullptr) << name;
  // Called directly, standing in for a scene change. `d` is not used after this point, because the
  // pool has let go of its decals.
  pool.sceneLoaded(world);
  EXPECT_EQ(pool.pooled(), 0u);
}

}  // namespace
}  // namespace sd
