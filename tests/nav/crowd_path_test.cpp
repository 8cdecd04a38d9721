#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh_service.h"
#include "engine/nav/nav_static.h"
#include "engine/physics/box_shape.h"
#include "engine/world.h"

namespace sd {
namespace {

constexpr float kFrame = 1.f / 60.f;

struct Box {
  glm::vec3 centre, size;
};

// Cover on a 30 m × 30 m floor: a crate in the middle, a long wall to the north and two crates with a
// gap between them to the south.
const Box kCover[] = {
    {{0, 1, 0}, {2, 2, 2}},
    {{0, 1, 8}, {14, 2, 0.5f}},
    {{-2.5f, 1, -8}, {3, 2, 3}},
    {{2.5f, 1, -8}, {3, 2, 3}},
};

bool inside(const Box& b, const glm::vec3& p) {
  return std::abs(p.x - b.centre.x) < b.size.x / 2 && std::abs(p.z - b.centre.z) < b.size.z / 2;
}

struct Route {
  const char* name;
  glm::vec3 from, to;
  bool bends;  // the way round the cover has corners before its end
};

class CrowdPathTest : public ::testing::TestWithParam<Route> {
 protected:
  void SetUp() override {
    nav.setCacheFolder({});
    SceneObject& floor = world.createObject("Floor");
    floor.placement().setPosition({0, -0.1f, 0});
    floor.add<BoxShape>().size = {30, 0.2f, 30};
    floor.add<NavStatic>().blocks = false;
    int n = 0;
    for (const Box& b : kCover) {
      SceneObject& o = world.createObject("Cover " + std::to_string(n++));
      o.placement().setPosition(b.centre);
      o.add<BoxShape>().size = b.size;
      o.add<NavStatic>().walkable = false;
    }
    ASSERT_TRUE(nav.bakeNow());
  }

  World world;
  NavMeshService& nav = NavMeshService::install(world);
};

// Agents walk the mesh's shortest way, straight over open ground and round the corners of the cover
// where it stands in the way, and never cut through it.
TEST_P(CrowdPathTest, WalksTheShortestWayAndArrives) {
  const Route r = GetParam();
  std::vector<glm::vec3> corners;
  bool complete = false;
  ASSERT_TRUE(nav.findPath(r.from, r.to, corners, complete));
  ASSERT_TRUE(complete);
  EXPECT_EQ(corners.size() > 2, r.bends) << "the route does not test what it says";
  float shortest = 0;
  for (std::size_t i = 1; i < corners.size(); ++i) shortest += glm::distance(corners[i - 1], corners[i]);

  SceneObject& o = world.createObject("Walker");
  o.placement().setPosition(r.from);
  NavAgent& a = o.add<NavAgent>();
  ASSERT_TRUE(a.setDestination(r.to));
  float walked = 0, t = 0;
  glm::vec3 previous = o.placement().position();
  while ((a.hasPath() || a.pathPending()) && t < 30.f) {
    world.step(kFrame);
    t += kFrame;
    const glm::vec3 here = o.placement().position();
    walked += glm::distance(previous, here);
    previous = here;
    for (const Box& b : kCover) ASSERT_FALSE(inside(b, here)) << "walked into cover at t = " << t;
  }
  EXPECT_LT(glm::distance(previous, r.to), 0.15f);
  EXPECT_LT(walked, shortest * 1.03f + 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Routes, CrowdPathTest,
                         ::testing::Values(Route{"OpenGround", {-12, 0, -3}, {12, 0, -4}, false},
                                           Route{"RoundTheCrate", {-4, 0, 0.2f}, {4, 0, -0.2f}, true},
                                           Route{"RoundTheWallsEnd", {-3, 0, 11}, {3, 0, 4}, true},
                                           Route{"ThroughTheGap", {-3, 0, -12}, {3, 0, -4}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sd
