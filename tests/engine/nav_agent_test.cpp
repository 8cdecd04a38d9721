#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh_service.h"
#include "engine/nav/nav_static.h"
#include "engine/physics/box_shape.h"
#include "engine/physics/physics_body.h"
#include "engine/world.h"

namespace sd {
namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.f / 60.f;

float flatDistance(const glm::vec3& a, const glm::vec3& b) {
  return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// A world with navigation whose bakes go to a folder of its own, removed afterwards.
class NavAgentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "smashdown-nav-agent-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    cacheFolder = pattern;
    nav.setCacheFolder(cacheFolder);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(cacheFolder, ec);
  }

  // A box on its own object; `rule` null leaves the object without a NavStatic.
  SceneObject& box(const std::string& name, glm::vec3 centre, glm::vec3 size, const NavStatic* rule,
                   SceneObject* parent = nullptr) {
    SceneObject& o = world.createObject(name, parent);
    o.placement().setPosition(centre);
    o.add<BoxShape>().size = size;
    if (rule) {
      auto& n = o.add<NavStatic>();
      n.walkable = rule->walkable;
      n.blocks = rule->blocks;
    }
    return o;
  }
  // A 30 m × 30 m floor whose top is at y = 0.
  void floor() {
    NavStatic ground;
    ground.walkable = true;
    ground.blocks = false;
    box("floor", {0, -0.1f, 0}, {30, 0.2f, 30}, &ground);
  }
  void bakeFloor() {
    floor();
    ASSERT_TRUE(nav.bakeNow());
  }
  NavAgent& agent(const std::string& name, glm::vec3 position, float speed = 3.5f, float acceleration = 8.f) {
    SceneObject& o = world.createObject(name);
    o.placement().setPosition(position);
    auto& a = o.add<NavAgent>();
    a.speed = speed;
    a.acceleration = acceleration;
    return a;
  }
  void run(float seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) world.step(kFrame);
  }
  // Steps until the agent has no path left (or the time is up); returns the seconds it took.
  float runUntilArrived(NavAgent& a, float limit) {
    float t = 0;
    do {
      world.step(kFrame);
      t += kFrame;
    } while ((a.hasPath() || a.pathPending()) && t < limit);
    return t;
  }
  static glm::vec3 at(const NavAgent& a) { return a.object().placement().position(); }

  fs::path cacheFolder;
  World world;
  NavMeshService& nav = NavMeshService::install(world);
};

// --- moving at the set speed ---------------------------------------------------------------------------

struct Motion {
  float speed, acceleration;
};

class NavAgentMotionTest : public NavAgentTest, public ::testing::WithParamInterface<Motion> {};

TEST_P(NavAgentMotionTest, ReachesItsDestinationAtTheSetSpeedAfterAccelerating) {
  const Motion m = GetParam();
  bakeFloor();
  NavAgent& a = agent("walker", {-8, 0, 0}, m.speed, m.acceleration);
  ASSERT_TRUE(a.isOnNavMesh());
  const glm::vec3 goal{8, 0, 0};
  ASSERT_TRUE(a.setDestination(goal));
  EXPECT_TRUE(a.pathPending() || a.hasPath());

  // Speed as the object moves, frame by frame.
  std::vector<float> speeds;
  float t = 0;
  glm::vec3 previous = at(a);
  while ((a.hasPath() || a.pathPending()) && t < 20.f) {
    world.step(kFrame);
    t += kFrame;
    speeds.push_back(flatDistance(at(a), previous) / kFrame);
    previous = at(a);
  }
  ASSERT_FALSE(a.hasPath()) << "never arrived";
  EXPECT_LT(flatDistance(at(a), goal), 0.15f);
  EXPECT_TRUE(a.hasDestination());

  // Speeding up at the set acceleration: a quarter second in, it goes acceleration × 0.25 (or top speed).
  const float early = speeds[static_cast<std::size_t>(0.25f / kFrame)];
  EXPECT_NEAR(early, std::min(m.speed, m.acceleration * 0.25f), 0.1f * m.speed);
  // Top speed is the set speed, and it is never exceeded.
  const float top = *std::max_element(speeds.begin(), speeds.end());
  EXPECT_NEAR(top, m.speed, 0.03f * m.speed);
  // 16 m take at least 16 / speed; the start and the slowing down at the end cost a little more.
  EXPECT_GE(t, 16.f / m.speed);
  EXPECT_LT(t, 16.f / m.speed + m.speed / m.acceleration + 1.5f);
  // Arrived means standing.
  run(0.5f);
  EXPECT_LT(flatDistance(at(a), goal), 0.15f);
  EXPECT_LT(glm::length(a.velocity()), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, NavAgentMotionTest,
                         ::testing::Values(Motion{2.f, 20.f}, Motion{5.f, 50.f}, Motion{3.5f, 4.f}));

TEST_F(NavAgentTest, FacesTheWayItWalks) {
  bakeFloor();
  NavAgent& a = agent("walker", {0, 0, 0});
  a.angularSpeed = 720.f;
  a.setDestination({0, 0, -8});
  run(1.f);
  EXPECT_NEAR(a.object().placement().forward().z, -1.f, 0.05f);
}

// --- stopping and resuming -----------------------------------------------------------------------------

TEST_F(NavAgentTest, StoppedAgentBrakesKeepsItsDestinationAndResumesTowardsIt) {
  bakeFloor();
  NavAgent& a = agent("walker", {-8, 0, 0}, 4.f, 8.f);
  const glm::vec3 goal{8, 0, 0};
  ASSERT_TRUE(a.setDestination(goal));
  run(1.f);
  ASSERT_NEAR(glm::length(a.velocity()), 4.f, 0.2f);

  a.stop();
  run(0.25f);
  // It brakes at its acceleration (4 − 8 × 0.25 = 2 m/s), it does not halt on the spot.
  const float braking = glm::length(a.velocity());
  EXPECT_GT(braking, 1.f);
  EXPECT_LT(braking, 3.f);
  run(1.f);
  EXPECT_LT(glm::length(a.velocity()), 0.05f);
  const glm::vec3 held = at(a);
  run(0.5f);
  EXPECT_LT(glm::distance(at(a), held), 1e-3f);
  EXPECT_TRUE(a.hasDestination());
  EXPECT_EQ(a.destination(), goal);

  // A new destination while stopped is kept, but not walked to.
  const glm::vec3 newGoal{8, 0, 5};
  a.setDestination(newGoal);
  run(0.5f);
  EXPECT_LT(glm::distance(at(a), held), 1e-3f);

  a.resume();
  run(0.5f);
  EXPECT_GT(glm::distance(at(a), held), 0.2f);
  runUntilArrived(a, 15.f);
  EXPECT_LT(flatDistance(at(a), newGoal), 0.15f);
}

TEST_F(NavAgentTest, ResetPathForgetsTheDestination) {
  bakeFloor();
  NavAgent& a = agent("walker", {-8, 0, 0});
  a.setDestination({8, 0, 0});
  run(0.5f);
  a.resetPath();
  EXPECT_FALSE(a.hasDestination());
  EXPECT_FALSE(a.hasPath());
  EXPECT_EQ(a.remainingDistance(), 0.f);
  run(2.f);
  const glm::vec3 held = at(a);
  run(0.5f);
  EXPECT_LT(glm::distance(at(a), held), 1e-3f);
}

// --- on and off the mesh -------------------------------------------------------------------------------

TEST_F(NavAgentTest, AgentAwayFromTheMeshIsNotOnItAndGoesNowhere) {
  NavAgent& early = agent("early", {2, 0, 2});
  EXPECT_FALSE(early.isOnNavMesh());  // no mesh yet
  bakeFloor();
  EXPECT_TRUE(early.isOnNavMesh());  // joined when the mesh came

  struct Case {
    const char* name;
    glm::vec3 position;
  };
  const Case cases[] = {{"beside", {40, 0, 0}}, {"above", {0, 3, 0}}, {"below", {0, -2.5f, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavAgent& a = agent(c.name, c.position);
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_FALSE(a.setDestination({0, 0, 0}));
    EXPECT_TRUE(a.hasDestination());  // kept for when it is on the mesh
    run(0.5f);
    EXPECT_FALSE(a.hasPath());
    EXPECT_EQ(at(a), c.position);
    EXPECT_EQ(a.velocity(), glm::vec3(0.f));
  }

  // Moved onto the mesh by hand, it is on it when asked again.
  NavAgent& moved = *world.find("beside")->get<NavAgent>();
  moved.object().placement().setPosition({5, 0.2f, 5});
  EXPECT_TRUE(moved.isOnNavMesh());
  EXPECT_NEAR(at(moved).y, 0.f, 0.15f);  // put onto the mesh
  ASSERT_TRUE(moved.setDestination({5, 0, -5}));
  runUntilArrived(moved, 10.f);
  EXPECT_LT(flatDistance(at(moved), {5, 0, -5}), 0.15f);

  // And moved off it by hand, it says so at once.
  moved.object().placement().setPosition({60, 0, 0});
  EXPECT_FALSE(moved.isOnNavMesh());
}

TEST_F(NavAgentTest, DestinationOffTheMeshFindsNoPath) {
  bakeFloor();
  NavAgent& a = agent("walker", {0, 0, 0});
  EXPECT_FALSE(a.setDestination({40, 0, 0}));
  EXPECT_EQ(a.destination(), glm::vec3(40, 0, 0));
  run(0.5f);
  EXPECT_FALSE(a.hasPath());
  EXPECT_LT(flatDistance(at(a), {0, 0, 0}), 1e-3f);
}

TEST_F(NavAgentTest, DisabledAgentLeavesTheCrowdAndComesBackWhereItStands) {
  bakeFloor();
  NavAgent& a = agent("walker", {-8, 0, 0});
  a.setDestination({8, 0, 0});
  run(0.5f);
  a.setEnabled(false);
  EXPECT_FALSE(a.isOnNavMesh());
  EXPECT_EQ(nav.agentCount(), 0u);
  const glm::vec3 held = at(a);
  run(0.5f);
  EXPECT_EQ(at(a), held);
  a.setEnabled(true);
  EXPECT_TRUE(a.isOnNavMesh());
  runUntilArrived(a, 10.f);
  EXPECT_LT(flatDistance(at(a), {8, 0, 0}), 0.15f);
}

// --- agents avoid each other ---------------------------------------------------------------------------

struct Crossing {
  const char* name;
  glm::vec3 fromA, toA, fromB, toB;
};

class NavAgentCrossingTest : public NavAgentTest, public ::testing::WithParamInterface<Crossing> {};

TEST_P(NavAgentCrossingTest, TwoAgentsCrossingDoNotOverlapAndBothArrive) {
  const Crossing c = GetParam();
  bakeFloor();
  NavAgent& a = agent("a", c.fromA);
  NavAgent& b = agent("b", c.fromB);
  a.radius = b.radius = 0.5f;
  ASSERT_TRUE(a.setDestination(c.toA));
  ASSERT_TRUE(b.setDestination(c.toB));
  float closest = 1e9f;
  for (float t = 0; t < 15.f && (a.hasPath() || a.pathPending() || b.hasPath() || b.pathPending());
       t += kFrame) {
    world.step(kFrame);
    closest = std::min(closest, flatDistance(at(a), at(b)));
  }
  // Steering keeps them a radius sum apart; the crowd allows a small overlap while they push past.
  EXPECT_GT(closest, 0.85f * (a.radius + b.radius));
  EXPECT_LT(flatDistance(at(a), c.toA), 0.3f);
  EXPECT_LT(flatDistance(at(b), c.toB), 0.3f);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, NavAgentCrossingTest,
    ::testing::Values(Crossing{"HeadOn", {-6, 0, 0}, {6, 0, 0}, {6, 0, 0}, {-6, 0, 0}},
                      Crossing{"Perpendicular", {-6, 0, 0}, {6, 0, 0}, {0, 0, -6}, {0, 0, 6}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- what the bake takes: NavStatic ----------------------------------------------------------------------

struct ContentCase {
  const char* name;
  bool hasRule, walkable, blocks;
  bool withBody;
  bool floorInsideOnMesh, topOnMesh;
};

class NavStaticContentTest : public NavAgentTest, public ::testing::WithParamInterface<ContentCase> {};

TEST_P(NavStaticContentTest, WalkAndBlockSwitchesDecideWhatIsGround) {
  const ContentCase c = GetParam();
  floor();
  NavStatic rule;
  rule.walkable = c.walkable;
  rule.blocks = c.blocks;
  // A 6 m × 6 m block, 2 m high: its top is large enough to stay in the mesh as a separate patch, and
  // the floor inside it would be walkable (Recast sees closed shapes as hollow) unless it blocks.
  SceneObject& block = box("block", {0, 1, 0}, {6, 2, 6}, c.hasRule ? &rule : nullptr);
  if (c.withBody) block.add<PhysicsBody>().isKinematic = true;
  ASSERT_TRUE(nav.bakeNow());
  glm::vec3 out;
  EXPECT_EQ(nav.samplePosition({0, 0, 0}, 0.3f, out), c.floorInsideOnMesh);
  EXPECT_EQ(nav.samplePosition({0, 2, 0}, 0.3f, out), c.topOnMesh);
  // The floor well away from the block is ground in every case.
  EXPECT_TRUE(nav.samplePosition({10, 0, 10}, 0.3f, out));
}

INSTANTIATE_TEST_SUITE_P(
    Switches, NavStaticContentTest,
    ::testing::Values(ContentCase{"BlocksOnly", true, false, true, false, false, false},
                      ContentCase{"WalkableAndBlocks", true, true, true, false, false, true},
                      ContentCase{"Neither", true, false, false, false, true, false},
                      ContentCase{"NoNavStatic", false, false, false, false, true, false},
                      ContentCase{"MovingBody", true, true, true, true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavAgentTest, NearestNavStaticUpTheChainDecidesForChildShapes) {
  NavStatic ground;
  ground.walkable = true;
  ground.blocks = false;
  SceneObject& level = world.createObject("Level");
  level.add<NavStatic>().blocks = false;
  box("floor", {0, -0.1f, 0}, {30, 0.2f, 30}, nullptr, &level);  // decided by the level
  NavStatic wall;
  wall.walkable = false;
  wall.blocks = true;
  box("wall", {0, 1, 0}, {2, 2, 8}, &wall, &level);  // decides for itself
  ASSERT_TRUE(nav.bakeNow());
  glm::vec3 out;
  EXPECT_TRUE(nav.samplePosition({5, 0, 5}, 0.3f, out));
  EXPECT_FALSE(nav.samplePosition({0, 0, 0}, 0.3f, out));

  // An agent going past the wall walks round it, never through it.
  NavAgent& a = agent("walker", {-5, 0, 0});
  ASSERT_TRUE(a.setDestination({5, 0, 0}));
  bool throughWall = false;
  for (float t = 0; t < 20.f && (a.hasPath() || a.pathPending()); t += kFrame) {
    world.step(kFrame);
    const glm::vec3 p = at(a);
    throughWall = throughWall || (std::abs(p.x) < 1.f && std::abs(p.z) < 4.f);
  }
  EXPECT_FALSE(throughWall);
  EXPECT_LT(flatDistance(at(a), {5, 0, 0}), 0.15f);
}

TEST_F(NavAgentTest, SceneWithoutNavigationGeometryHasNoMeshAndSaysSo) {
  box("crate", {0, 0.5f, 0}, {1, 1, 1}, nullptr);
  EXPECT_FALSE(nav.bakeNow());
  EXPECT_FALSE(nav.hasNavMesh());
  EXPECT_TRUE(world.log().contains("NavStatic"));
  NavAgent& a = agent("walker", {0, 0, 0});
  EXPECT_FALSE(a.isOnNavMesh());
}

}  // namespace
}  // namespace sd
