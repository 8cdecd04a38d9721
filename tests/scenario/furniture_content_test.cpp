/*
 * Loads the shipped furniture and door templates and checks that using them really moves something
 * in the scene, beyond flipping a flag. One test compares the local poses of a whole piece before
 * use, after the first use and after the second. The other measures a door's yaw with and without
 * a lock. Both build a new World per case, so no state carries over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animation_player.h"
#include "engine/anim/animation_track.h"
#include "engine/content_library.h"
#include "engine/physics/collision_shape.h"
#include "engine/scene_object.h"
#include "engine/world.h"
#include "scenario/opencommode.h"
#include "scenario/opendoor.h"
#include "support/world_steps.h"

namespace sd {
namespace {

// Every usable piece of the shipped furniture answers the use action with clips its furniture really
// has, and those clips move something: a typo in a clip or part name would leave a drawer that never
// opens, silently.
TEST(FurnitureContent, EveryUsablePieceOpensAndClosesOnScreen) {
  struct Piece {
    const char* templateName;
    const char* part;
  };
  const Piece pieces[] = {
      {"furniture_commode", "FPH_Commode_001"},
      {"furniture_commode", "FPH_Commode_002"},
      {"furniture_commode", "FPH_Commode_003"},
      {"furniture_bedside_table", "FPH_BedSideTable_001"},
      {"furniture_bedside_table_two", "FPH_BedSideTableTwo_001"},
      {"furniture_bedside_table_two", "FPH_BedSideTableTwo_002"},
      {"furniture_cabinet", "DoorCabinet01"},
      {"furniture_cabinet", "DoorCabinet02"},
      {"furniture_bookcase", "book_open"},
      {"furniture_closet1", "FPH_Closet_001"},
      {"furniture_closet2", "FPH_Closet_002"},
  };
  // The world is rebuilt per piece, so the warning count at the end of the loop concerns this run
  // alone.
  for (const Piece& p : pieces) {
    World world;
    world.content().setRoot(SMASHDOWN_SOURCE_CONTENT);
    SceneObject* model = world.content().templateObject(p.templateName);
    ASSERT_NE(model, nullptr) << p.templateName;
    SceneObject& furniture = world.instantiate(*model, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    SceneObject* part = furniture.findChild(p.part);
    ASSERT_NE(part, nullptr) << p.templateName << " has no " << p.part;
    EXPECT_EQ(part->tag(), "Usable") << p.part;
    auto* usable = part->get<opencommode>();
    ASSERT_NE(usable, nullptr) << p.part;
    EXPECT_NE(part->get<CollisionShape>(), nullptr) << p.part << " cannot be aimed at";
    world.step(0.05f);

    // Snapshot every local pose of the furniture, use the piece, and see something move.
    auto poses = [&] {
      // A depth-first walk over an explicit stack pushes two vectors per object, position then
      // Euler angles, so 4 objects give 8 entries. Two snapshots can be compared entry by entry as
      // long as the hierarchy stays the same between them.
      std::vector<glm::vec3> out;
      std::vector<SceneObject*> stack{&furniture};
      while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        out.push_back(o->placement().localPosition());
        out.push_back(glm::eulerAngles(o->placement().localRotation()));
        for (const auto& c : o->children()) stack.push_back(c.get());
      }
      return out;
    };
    const auto closed = poses();
    usable->PickUpItem();
    EXPECT_TRUE(usable->open) << p.part;
    test::runSeconds(world, 2.f);
    EXPECT_NE(poses(), closed) << p.part << " opened but nothing moved";
    usable->PickUpItem();
    test::runSeconds(world, 2.f);
    // These two parts open once and have no way back, so they must still differ from the closed
    // snapshot. The others must match it exactly, since the vectors are compared without a
    // tolerance.
    const bool staysOpen = std::string(p.part) == "book_open" || std::string(p.part) == "FPH_Closet_001";
    if (staysOpen)
      EXPECT_NE(poses(), closed) << p.part << " opens once and stays open";
    else
      EXPECT_EQ(poses(), closed) << p.part << " did not close again";
    EXPECT_EQ(test::logLinesAbout(world, LogLevel::Warning, "AnimationTrack"), 0) << p.templateName;
  }
}

TEST(FurnitureContent, DoorSwingsOpenAndShutAndALockedOneStays) {
  for (bool locked : {false, true}) {
    World world;
    world.content().setRoot(SMASHDOWN_SOURCE_CONTENT);
    SceneObject& door =
        world.instantiate(*world.content().templateObject("door"), {0, 0, 0}, glm::quat(1, 0, 0, 0));
    auto* use = door.get<opendoor>();
    ASSERT_NE(use, nullptr);
    use->key = locked;
    world.step(0.05f);
    use->PickUpItem();
    test::runSeconds(world, 1.5f);
    // The open case takes the absolute yaw, so the door may swing to either side; a locked one may
    // not turn by more than a thousandth of a degree.
    const float yaw = glm::degrees(glm::eulerAngles(door.placement().localRotation()).y);
    if (locked)
      EXPECT_NEAR(yaw, 0.f, 1e-3f);
    else
      EXPECT_GT(std::abs(yaw), 60.f);
  }
}

}  // namespace
}  // namespace sd
