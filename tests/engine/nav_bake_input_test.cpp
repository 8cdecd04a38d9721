/*
 * Collects small worlds of shapes into a NavBakeInput and checks the raw result without baking a
 * mesh. The first test follows the triangle indices back to the shape they came from; the second
 * checks which changes to the world or the settings alter the hash.
 */
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/nav/nav_bake_input.h"
#include "engine/nav/nav_static.h"
#include "engine/physics/box_shape.h"
#include "engine/physics/capsule_shape.h"
#include "engine/physics/mesh_shape.h"
#include "engine/physics/sphere_shape.h"
#include "engine/world.h"

namespace sd {
namespace {

// The triangles of several shapes go into one list; each shape's indices must point at its own
// vertices, wherever in the list they landed.
TEST(NavBakeInput, EveryShapeKindLandsWhereItsObjectIsWithIndicesIntoItsOwnVertices) {
  World world;
  struct Placed {
    const char* name;
    glm::vec3 position;
  };
  const Placed placed[] = {
      {"box", {10, 1, 0}}, {"sphere", {20, 1, 0}}, {"capsule", {30, 1, 0}}, {"mesh", {40, 1, 0}}};
  for (const Placed& p : placed) {
    SceneObject& o = world.createObject(p.name);
    o.placement().setPosition(p.position);
    o.add<NavStatic>();
    const std::string name = p.name;
    if (name == "box") o.add<BoxShape>().size = {2, 2, 2};
    if (name == "sphere") o.add<SphereShape>().radius = 1.f;
    if (name == "capsule") {
      auto& c = o.add<CapsuleShape>();
      c.radius = 1.f;
      // The height has to include the round ends: 2 m with a radius of 1 m keeps the capsule
      // within 1 m of its centre, as the search below demands.
      c.height = 2.f;
    }
    if (name == "mesh") o.add<MeshShape>().setBox({2, 2, 2});
  }
  NavBakeInput input;
  input.collect(world, NavBakeSettings{});
  ASSERT_FALSE(input.empty());
  ASSERT_EQ(input.walkable.size(), input.triangles.size() / 3);
  // These checks stop the test at a bad index, because the loop below uses the indices to read
  // vertices directly.
  for (int index : input.triangles) {
    ASSERT_GE(index, 0);
    ASSERT_LT(index, static_cast<int>(input.vertices.size()));
  }
  // Every triangle lies within one shape's 2 m cube round its object.
  for (std::size_t t = 0; t < input.triangles.size(); t += 3) {
    const glm::vec3& first = input.vertices[input.triangles[t]];
    // The objects stand 10 m apart, so the first corner can match only one of them.
    const auto owner = std::find_if(std::begin(placed), std::end(placed), [&](const Placed& p) {
      return glm::all(glm::lessThanEqual(glm::abs(first - p.position), glm::vec3(1.001f)));
    });
    ASSERT_NE(owner, std::end(placed)) << "triangle " << t / 3 << " is nowhere near a shape";
    // The corner of a 2 m cube is √3, about 1.73 m, from its centre, hence the limit of 1.75. An
    // index into a neighbour's vertices would be some 9 m off.
    for (int corner = 1; corner < 3; ++corner)
      EXPECT_LE(glm::length(glm::abs(input.vertices[input.triangles[t + corner]] - owner->position)), 1.75f)
          << "triangle " << t / 3 << " spans two shapes";
  }
  // Solid shapes block by volume, the mesh (a surface) does not.
  EXPECT_EQ(input.volumes.size(), 3u);
}

TEST(NavBakeInput, HashChangesWithGeometrySwitchesAndSettingsOnly) {
  World world;
  SceneObject& o = world.createObject("crate");
  o.add<BoxShape>();
  auto& rule = o.add<NavStatic>();
  auto hashNow = [&](const NavBakeSettings& s = {}) {
    // A fresh input for each call, so nothing collected earlier can slip into the hash.
    NavBakeInput input;
    input.collect(world, s);
    return input.hash(s);
  };
  const auto original = hashNow();
  EXPECT_EQ(hashNow(), original);
  rule.walkable = false;
  EXPECT_NE(hashNow(), original);
  rule.walkable = true;
  // Switching back must restore the first hash: it depends on the present content, not on how
  // often something changed.
  EXPECT_EQ(hashNow(), original);
  NavBakeSettings coarse;
  coarse.cellSize = 0.3f;
  EXPECT_NE(hashNow(coarse), original);
  // Even a move of 1 cm has to count as new geometry.
  o.placement().setPosition({0, 0, 0.01f});
  EXPECT_NE(hashNow(), original);
}

}  // namespace
}  // namespace sd
