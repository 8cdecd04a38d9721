// Paths over a small baked mesh, and walking them.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bot/route_follower.h"
#include "engine/nav/nav_mesh_service.h"
#include "engine/nav/nav_static.h"
#include "engine/physics/box_shape.h"
#include "engine/world.h"

namespace sd {
namespace {

namespace fs = std::filesystem;

// A 30 m floor with a wall across its middle (z = 0, from x = -10 to 10, so the way round is past either
// end) and a platform 6 m up, out of reach of the floor.
class RouteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the real folder name over the six X's in place, so the pattern has to be a
    // mutable string and is copied to cacheFolder only after the call. A folder of its own keeps
    // each test away from cache files another test left behind.
    std::string pattern = (fs::temp_directory_path() / "smashdown-route-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    cacheFolder = pattern;
    nav.setCacheFolder(cacheFolder);
    NavStatic ground;
    ground.walkable = true;
    ground.blocks = false;
    // Floor top is at -0.1 + 0.2 / 2 = 0, so points with y = 0 in the tests stand on it. The
    // platform's top is at 6.1 and its near edge at x = 37, while the floor ends at x = 15.
    box("floor", {0, -0.1f, 0}, {30, 0.2f, 30}, &ground);
    box("wall", {0, 1.5f, 0}, {20, 3, 0.4f}, nullptr);
    box("platform", {40, 6, 0}, {6, 0.2f, 6}, &ground);
    ASSERT_TRUE(nav.bakeNow());
  }
  void TearDown() override {
    // The error_code overload reports a failed removal through ec instead of throwing out of the
    // teardown.
    std::error_code ec;
    fs::remove_all(cacheFolder, ec);
  }
  // A null rule leaves the NavStatic at its own defaults, which is how the wall becomes an
  // obstacle; the two ground boxes copy their flags from the rule.
  void box(const std::string& name, glm::vec3 centre, glm::vec3 size, const NavStatic* rule) {
    SceneObject& o = world.createObject(name);
    o.placement().setPosition(centre);
    o.add<BoxShape>().size = size;
    auto& n = o.add<NavStatic>();
    if (rule) {
      n.walkable = rule->walkable;
      n.blocks = rule->blocks;
    }
  }
  static float across(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
  }

  fs::path cacheFolder;
  World world;
  // Must stay below world: members are initialised in declaration order, and install needs a
  // constructed World.
  NavMeshService& nav = NavMeshService::install(world);
};

TEST_F(RouteTest, PathGoesRoundTheWallFromStartToEnd) {
  std::vector<glm::vec3> corners;
  bool complete = false;
  // The straight line between these points meets z = 0 at x = 0, the middle of the wall, so a
  // direct path is impossible.
  const glm::vec3 from(2, 0, -6), to(-2, 0, 6);
  ASSERT_TRUE(nav.findPath(from, to, corners, complete));
  EXPECT_TRUE(complete);
  ASSERT_GE(corners.size(), 3u);  // at least one turn at a wall end
  EXPECT_LT(across(corners.front(), from), 0.3f);
  EXPECT_LT(across(corners.back(), to), 0.3f);
  bool roundAnEnd = false;
  for (const glm::vec3& c : corners) roundAnEnd |= std::abs(c.x) >= 10.f;
  EXPECT_TRUE(roundAnEnd) << "the path does not pass the wall's ends";
}

TEST_F(RouteTest, UnreachableOrOffMeshEnds) {
  struct Case {
    const char* what;
    glm::vec3 to;
    bool found, complete;
  };
  const Case cases[] = {
      {"the platform up out of reach: the path stops short", {40, 6.1f, 0}, true, false},
      {"far off any mesh", {200, 0, 200}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both outputs start with wrong values, a stale corner and a true flag, to prove that findPath
    // overwrites them even when it finds nothing.
    std::vector<glm::vec3> corners{glm::vec3(1.f)};
    bool complete = true;
    EXPECT_EQ(nav.findPath({0, 0, -6}, c.to, corners, complete), c.found);
    EXPECT_EQ(complete, c.complete);
    EXPECT_EQ(corners.empty(), !c.found);
    if (c.found) {
      EXPECT_LT(std::abs(corners.back().y), 0.5f) << "the path leaves the floor";
    }
  }
}

TEST_F(RouteTest, WalkingTheRouteArrivesWithoutCrossingTheWall) {
  RouteFollower route;
  glm::vec3 feet(3, 0, -5);
  const glm::vec3 goal(-3, 0, 5);
  ASSERT_TRUE(route.plan(nav, feet, goal));
  EXPECT_TRUE(route.complete());
  // Straight across is sqrt(36 + 100) = 11.7 m; by either wall end it is about 8.6 + 13.9 = 22.5
  // m, well over the 5 m margin.
  EXPECT_GT(route.length(), glm::distance(feet, goal) + 5.f);  // the wall's detour
  const float speed = 4.f, dt = 1.f / 60.f;
  float t = 0.f;
  while (route.active() && t < 30.f) {
    const glm::vec3 before = feet;
    // steer gives a direction, so a frame moves the feet 4 / 60 = 0.067 m at most when that
    // direction has unit length.
    feet += route.steer(feet) * speed * dt;
    t += dt;
    // Crossing z = 0 happens only past an end of the wall.
    if ((before.z < 0.f) != (feet.z < 0.f)) {
      EXPECT_GE(std::abs(feet.x), 10.f) << "walked through the wall";
    }
  }
  EXPECT_FALSE(route.active());
  EXPECT_LT(across(feet, goal), 0.5f);
  EXPECT_LT(t, route.length() / speed + 1.f);
  EXPECT_EQ(route.steer(feet), glm::vec3(0.f));  // arrived: nothing left to walk
}

TEST_F(RouteTest, StuckWhenNoHeadwayIsMadeForASecond) {
  struct Case {
    const char* what;
    float speed;  // metres per second the body makes
    bool stuck;
  };
  const Case cases[] = {{"against a wall", 0.f, true}, {"creeping", 0.2f, true}, {"walking", 2.f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RouteFollower route;
    // The goal lies straight ahead on the wall's near side, so only the speed of the body decides
    // the result.
    ASSERT_TRUE(route.plan(nav, {0, 0, -6}, {0, 0, -12}));
    glm::vec3 feet(0, 0, -6);
    bool stuck = false;
    for (float t = 0.f; t < 1.05f; t += 0.05f) {
      // One report at any sample is enough, hence the |=. In a second, creeping covers 0.2 m and
      // walking 2 m.
      stuck |= route.stuck(feet, t);
      feet.z -= c.speed * 0.05f;
    }
    EXPECT_EQ(stuck, c.stuck);
  }
}

}  // namespace
}  // namespace sd
