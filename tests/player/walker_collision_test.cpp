#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/content_library.h"
#include "engine/input.h"
#include "engine/nav/nav_mesh_service.h"
#include "engine/nav/nav_static.h"
#include "engine/physics/box_shape.h"
#include "engine/physics/capsule_shape.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/world.h"
#include "player/camera_control.h"
#include "player/climb_zone.h"
#include "player/fps_player.h"
#include "player/fps_rigid_body_walker.h"
#include "player/move_player_and_camera.h"
#include "support/level_world.h"

namespace sd {
namespace {

namespace fs = std::filesystem;

constexpr float kRadius = 0.4f;
constexpr float kSkin = 0.02f;

enum class Kind { Static, Kinematic, Trigger, OtherLayer };

// A world with physics and a 40 m floor whose top is y = 0, for one walker driven by its input fields (it
// has no InputControl).
struct Yard {
  Yard() { box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }

  SceneObject& box(const std::string& name, glm::vec3 centre, glm::vec3 size, Kind kind = Kind::Static) {
    SceneObject& o = world.createObject(name);
    o.setLayer(kind == Kind::OtherLayer ? 13 : 10);
    o.placement().setPosition(centre);
    if (kind == Kind::Kinematic) {
      auto& body = o.add<PhysicsBody>();
      body.isKinematic = true;
      body.useGravity = false;
    }
    auto& shape = o.add<BoxShape>();
    shape.size = size;
    shape.isTrigger = kind == Kind::Trigger;
    shape.setEnabled(false);  // joins the physics again with the size set above
    shape.setEnabled(true);
    return o;
  }

  FPSRigidBodyWalker& walker(glm::vec3 feet, float yawDegrees = 0.f) {
    SceneObject& o = world.createObject("Player");
    o.setLayer(11);
    o.placement().setPosition(feet + glm::vec3(0, 1, 0));
    o.placement().setRotation(glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)));
    // The body's own capsule, as the rig has it: the walker's casts must pass through it.
    auto& capsule = o.add<CapsuleShape>();
    capsule.radius = kRadius;
    capsule.height = 2.f;
    auto& w = o.add<FPSRigidBodyWalker>();
    w.capsuleRadius = kRadius;
    w.capsuleHeight = 2.f;
    return w;
  }

  void run(float seconds) { test::runFrames(world, static_cast<int>(std::lround(seconds / test::kFrame))); }
  static glm::vec3 feetOf(const FPSRigidBodyWalker& w) {
    return w.object().placement().position() - glm::vec3(0, 1, 0);
  }

  World world;
  PhysicsWorld& physics = PhysicsWorld::install(world);
};

TEST(WalkerCollision, SolidWallsStopTheBodyARadiusAwayTriggersAndOtherLayersDoNot) {
  struct Case {
    float yaw;
    Kind kind;
    bool stops;
    int bodyLayer;  // 10: the body's own capsule lies on a layer it collides with
  } cases[] = {{0, Kind::Static, true, 11},   {90, Kind::Static, true, 11},
               {180, Kind::Static, true, 11}, {270, Kind::Kinematic, true, 11},
               {0, Kind::Trigger, false, 11}, {0, Kind::OtherLayer, false, 11},
               {90, Kind::Static, true, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << " kind " << static_cast<int>(c.kind) << " layer "
                                    << c.bodyLayer);
    Yard y;
    FPSRigidBodyWalker& w = y.walker({0, 0, 0}, c.yaw);
    w.object().setLayer(c.bodyLayer);
    const glm::vec3 forward = w.object().placement().forward();
    const glm::vec3 across = glm::abs(glm::vec3(forward.z, 0, forward.x));
    y.box("Wall", forward * 5.f + glm::vec3(0, 2, 0), glm::abs(forward) + across * 10.f + glm::vec3(0, 4, 0),
          c.kind);
    w.inputY = 1.f;
    y.run(2.f);  // 8 m of walking: far through the wall if it does not stop the body
    const float travelled = glm::dot(y.feetOf(w), forward);
    if (c.stops) {
      EXPECT_NEAR(travelled, 4.5f - kRadius - kSkin, 0.01f);
      EXPECT_LE(travelled, 4.5f - kRadius);
    } else {
      EXPECT_NEAR(travelled, 8.f, 0.1f);
    }
    EXPECT_NEAR(y.feetOf(w).y, 0.f, 1e-3f);
  }
}

TEST(WalkerCollision, WalkingDiagonallyIntoAWallSlidesAlongItAndStopsInACorner) {
  struct Case {
    float inputX, inputY;
    bool sideWall;  // a second wall on the right, at x = 2.5 (its face at 2)
    float expectedX;
  } cases[] = {
      {1, 1, false, 4.f * std::sqrt(0.5f) * 3.f},  // along the wall at the speed's x share
      {-1, 1, false, -4.f * std::sqrt(0.5f) * 3.f},
      {0.5f, 1, false, 4.f * 0.5f / std::sqrt(1.25f) * 3.f},  // a shallow angle keeps its own share
      {1, 1, true, 2.f - kRadius - kSkin},                    // wedged in the corner
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "input " << c.inputX << "," << c.inputY << " corner " << c.sideWall);
    Yard y;
    y.box("Wall", {0, 2, 2}, {40, 4, 1});
    if (c.sideWall) y.box("Side", {2.5f, 2, 0}, {1, 4, 40});
    FPSRigidBodyWalker& w = y.walker({0, 0, 0});
    w.inputX = c.inputX;
    w.inputY = c.inputY;
    y.run(3.f);
    const glm::vec3 feet = y.feetOf(w);
    EXPECT_NEAR(feet.z, 1.5f - kRadius - kSkin, 0.01f);
    EXPECT_NEAR(feet.x, c.expectedX, 0.05f);
    EXPECT_NEAR(feet.y, 0.f, 1e-3f);
  }
}

TEST(WalkerCollision, LowStepsAreClimbedAndHighOnesStopTheBody) {
  struct Case {
    float height;
    bool climbed;
  } cases[] = {{0.2f, true}, {0.45f, true}, {0.6f, false}, {1.5f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << c.height);
    Yard y;
    y.box("Step", {0, c.height * 0.5f, 11}, {10, c.height, 18});  // its near face at z = 2
    FPSRigidBodyWalker& w = y.walker({0, 0, 0});
    w.inputY = 1.f;
    y.run(2.f);
    const glm::vec3 feet = y.feetOf(w);
    if (c.climbed) {
      EXPECT_NEAR(feet.y, c.height, 1e-3f);
      EXPECT_NEAR(feet.z, 8.f, 0.1f);
    } else {
      // In front of the face: a full radius from a high face, nearer to a rim below the body's middle,
      // which meets the rounded lower part.
      EXPECT_NEAR(feet.y, 0.f, 1e-3f);
      EXPECT_LT(feet.z, 2.f - 0.2f);
      EXPECT_GE(feet.z, 2.f - kRadius - kSkin - 1e-3f);
    }
  }
}

TEST(WalkerCollision, FallsOffEdgesAndLandsOnWhatIsBelowSettingTheDropTime) {
  struct Case {
    const char* what;
    glm::vec3 feet;
    float inputY;
    float landedY;
    float fallSeconds;  // from the start until the landing; 0 for no landing, -1 for not known ahead
  } cases[] = {
      {"dropped on a crate", {0, 5, 0}, 0, 1.5f, std::sqrt(2.f * 3.5f / 9.81f)},
      {"dropped beside the crate", {3, 5, 0}, 0, 0.f, std::sqrt(2.f * 5.f / 9.81f)},
      {"walks off the crate top", {0, 1.5f, 0}, 1, 0.f, -1},
      {"stands on the floor", {3, 0, 0}, 0, 0.f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Yard y;
    y.box("Crate", {0, 0.75f, 0}, {1.5f, 1.5f, 1.5f});
    FPSRigidBodyWalker& w = y.walker(c.feet);
    w.inputY = c.inputY;
    float landedAt = -10.f;  // game time of the first frame that ends on the lower surface
    for (int frame = 0; frame < 120; ++frame) {
      y.world.step(test::kFrame);
      if (landedAt < 0.f && c.fallSeconds != 0 && std::abs(y.feetOf(w).y - c.landedY) < 1e-3f)
        landedAt = static_cast<float>(y.world.time().time());
    }
    EXPECT_NEAR(y.feetOf(w).y, c.landedY, 1e-3f);
    EXPECT_FLOAT_EQ(w.dropTime, landedAt) << "the drop time is the time of the landing, or unset";
    if (c.fallSeconds > 0) {
      EXPECT_NEAR(landedAt, c.fallSeconds, 0.05f) << "a free fall with the physics gravity";
    }
    if (c.fallSeconds < 0) {
      EXPECT_GT(y.feetOf(w).z, 0.75f + kRadius) << "it went over the edge";
    }
  }
}

// A shipped level world as the game builds it: physics and navigation, the bakes kept in a folder of the
// test's own.
class ShippedLevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "smashdown-walker-nav-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    cacheFolder = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(cacheFolder, ec);
  }
  void open(World& world, const std::string& scene) {
    PhysicsWorld::install(world);
    NavMeshService::install(world).setCacheFolder(cacheFolder);
    test::openLevel(world, {{"Map", 0}, {"Level", 2}}, scene);
  }
  fs::path cacheFolder;
};

// The solid boxes of a level's geometry group, as world-space boxes.
struct Solid {
  glm::vec3 low, high;
  bool walkableTop;
};
std::vector<Solid> solidsOf(World& world) {
  std::vector<Solid> out;
  for (const auto& child : world.findPath("/Geometry")->children()) {
    const BoxShape* shape = child->get<BoxShape>();
    if (!shape) continue;
    const glm::vec3 half = shape->size * child->placement().lossyScale() * 0.5f;
    const glm::vec3 centre = child->placement().position();
    const NavStatic* rule = child->get<NavStatic>();
    out.push_back({centre - half, centre + half, rule && rule->walkable});
  }
  return out;
}

TEST_F(ShippedLevelTest, WalkingTheDustLevelForAMinuteNeverLeavesTheArenaNorEntersAWall) {
  World world;
  open(world, "dust");
  const std::vector<Solid> solids = solidsOf(world);
  ASSERT_FALSE(solids.empty());
  SceneObject& player = *world.findPath("/Level/Player");
  CameraControl& view = *world.findPath("/Level/Player/MainCamera")->get<CameraControl>();
  const float radius = player.get<FPSRigidBodyWalker>()->capsuleRadius;
  test::runFrames(world, 90);  // the start position is taken after a second
  // The walk starts from the first start position, whatever the draw of the level's start took (the
  // draw shifts with every NPC that uses the world's random numbers before it).
  MovePlayerAndCamera& mover = *player.get<MovePlayerAndCamera>();
  glm::vec3 first;
  ASSERT_TRUE(mover.startPoint(0, first));
  mover.MovePlayer(first, 0.f, 0.f);
  world.step(test::kFrame);
  world.input().setAxis(InputAxis::MoveY, 1.f);
  world.input().setHeld(InputAction::Sprint, true);
  float yaw = 20.f;
  float walked = 0.f, farthest = 0.f;
  glm::vec3 last = player.placement().position();
  for (int frame = 0; frame < 60 * 60; ++frame) {
    if (frame % 180 == 0) view.SetView(yaw += 137.f, 0.f);  // a new heading every three seconds
    world.step(test::kFrame);
    const glm::vec3 centre = player.placement().position();
    walked += glm::distance(centre, last);
    last = centre;
    farthest = std::max(farthest, std::max(std::abs(centre.x), std::abs(centre.z)));
    ASSERT_NEAR(centre.y, 1.f, 1e-3f)
        << "frame " << frame << ": the dust floor is flat and nothing is climbed";
    // The walls' inner faces are at 24.5.
    ASSERT_LE(std::max(std::abs(centre.x), std::abs(centre.z)), 24.5f - radius + 1e-3f) << "frame " << frame;
    for (const Solid& s : solids) {
      if (s.low.y > centre.y + 1.f || s.high.y < centre.y - 0.5f) continue;  // above the head, a step
      const glm::vec2 nearest = glm::clamp(glm::vec2(centre.x, centre.z), glm::vec2(s.low.x, s.low.z),
                                           glm::vec2(s.high.x, s.high.z));
      ASSERT_GE(glm::distance(nearest, glm::vec2(centre.x, centre.z)), radius - 1e-3f)
          << "frame " << frame << " at " << centre.x << ", " << centre.z;
    }
  }
  EXPECT_GT(walked, 150.f) << "the body kept moving, sliding along what it met";
  EXPECT_GT(farthest, 24.f - radius) << "it reached the outer walls";
}

TEST_F(ShippedLevelTest, EveryLevelBakesANavigationMeshWithTheStartsOnItAndTheBoxesOff) {
  for (const char* scene : {"dust", "dust2", "italy", "neverdanger", "nuke", "proB", "sunny", "train"}) {
    SCOPED_TRACE(scene);
    World world;
    open(world, scene);
    const NavMeshService& nav = *world.service<NavMeshService>();
    ASSERT_TRUE(nav.hasNavMesh());
    int starts = 0;
    for (const auto& start : world.findPath("/StartPositions")->children()) {
      const glm::vec3 at = start->placement().position();
      glm::vec3 onMesh;
      EXPECT_TRUE(nav.samplePosition(at, 0.5f, onMesh)) << start->name();
      // The detail mesh follows the ground to within a cell height and its sampling error.
      EXPECT_LT(glm::distance(glm::vec2(onMesh.x, onMesh.z), glm::vec2(at.x, at.z)), 0.05f) << start->name();
      EXPECT_NEAR(onMesh.y, at.y, 0.25f) << start->name();
      ++starts;
    }
    EXPECT_EQ(starts, 4);
    // The ground under a box standing on it is off the mesh; a box with a walkable top is on it.
    for (const Solid& s : solidsOf(world)) {
      const glm::vec3 centre = (s.low + s.high) * 0.5f;
      glm::vec3 onMesh;
      if (s.walkableTop) {
        EXPECT_TRUE(nav.samplePosition({centre.x, s.high.y, centre.z}, 0.3f, onMesh));
      } else if (s.low.y < 0.05f) {
        EXPECT_FALSE(nav.samplePosition({centre.x, 0.f, centre.z}, 0.3f, onMesh))
            << centre.x << ", " << centre.z;
      }
    }
  }
}

TEST(WalkerCollision, AClimbingZoneTakesTheBodyUpTheLedgeOnlyWhileSwitchedOn) {
  struct Case {
    const char* what;
    bool zone, zoneOn;
    float feetY;  // after the walk
  } cases[] = {
      {"climbs and steps onto the top", true, true, 2.f},
      {"no zone: stopped by the face", false, false, 0.f},
      {"zone switched off", true, false, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Yard y;
    y.box("Ledge", {0, 1, 12}, {10, 2, 20});  // its face at z = 2, its top at y = 2
    if (c.zone) {
      SceneObject& zone = y.box("Climb", {0, 1.4f, 1.8f}, {3, 2.8f, 1}, Kind::Trigger);
      zone.add<ClimbZone>();
      if (!c.zoneOn) zone.get<BoxShape>()->setEnabled(false);
    }
    FPSRigidBodyWalker& w = y.walker({0, 0, 0});
    w.inputY = 1.f;
    y.run(2.f);
    EXPECT_NEAR(y.feetOf(w).y, c.feetY, 0.02f);
    if (c.feetY > 0.f) {
      EXPECT_GT(y.feetOf(w).z, 2.f + kRadius) << "over the rim";
    }
  }
}

}  // namespace
TEST_F(ShippedLevelTest, ABodyThatDiesInTheAirStillLandsAndWalksNoMore) {
  World world;
  open(world, "dust");
  SceneObject& player = *world.findPath("/Level/Player");
  test::runFrames(world, 90);
  const float standing = player.placement().position().y;
  player.placement().setPosition(player.placement().position() + glm::vec3(0.f, 3.f, 0.f));
  test::runFrames(world, 5);
  ASSERT_GT(player.placement().position().y, standing + 1.f) << "still in the air";
  player.get<FPSPlayer>()->Die();
  test::runFrames(world, 90);
  EXPECT_NEAR(player.placement().position().y, standing, 0.05f) << "the dead body lands";
  const glm::vec3 landed = player.placement().position();
  world.input().setAxis(InputAxis::MoveY, 1.f);
  test::runFrames(world, 60);
  EXPECT_LT(glm::distance(player.placement().position(), landed), 0.01f) << "and takes no more input";
}

TEST_F(ShippedLevelTest, NpcSightSeesTheLeaningHeadBesideTheBody) {
  World world;
  open(world, "dust");
  SceneObject& player = *world.findPath("/Level/Player");
  test::runFrames(world, 90);
  const SceneObject& camera = *world.findPath("/Level/Player/MainCamera");
  const glm::vec3 right = player.placement().right();
  // A sight line at head height passing 0.6 m to the right of the body's axis, beside the capsule.
  const glm::vec3 beside = camera.placement().position() + right * 0.6f;
  const glm::vec3 from = beside + player.placement().forward() * 5.f;
  std::vector<RayHit> hits;
  const auto seesPlayer = [&] {
    world.service<PhysicsWorld>()->lineCastAll(from, beside - player.placement().forward() * 1.f, 1059841,
                                               hits);
    for (const RayHit& h : hits)
      if (h.object && (h.object == &player || h.object->parent() == &camera)) return true;
    return false;
  };
  EXPECT_FALSE(seesPlayer()) << "standing upright, nothing of the player is there";
  world.input().setHeld(InputAction::LeanRight, true);
  test::runFrames(world, 30);
  EXPECT_TRUE(seesPlayer()) << "leaning right puts the head into the line";
}

}  // namespace sd
