// The house-like levels (the house, the pizzeria) are furnished with all twelve usable pieces and with
// doors, some locked by key and some by code. Each piece is used where the level puts it, the way the
// player's use action reaches it, and must move: a piece placed under a parent without its clips, or a
// name that the furniture does not know, would sit there dead.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/content_library.h"
#include "engine/nav/nav_mesh_service.h"
#include "engine/physics/physics_world.h"
#include "engine/scene_object.h"
#include "engine/world.h"
#include "game_state/keys.h"
#include "scenario/opencommode.h"
#include "scenario/opendoor.h"
#include "support/world_steps.h"

namespace sd {
namespace {

namespace fs = std::filesystem;

const char* const kHouseLike[] = {"dust", "italy"};
const char* const kPieces[] = {"FPH_Commode_001",        "FPH_Commode_002",         "FPH_Commode_003",
                               "FPH_BedSideTable_001",   "FPH_BedSideTableTwo_001", "FPH_BedSideTableTwo_002",
                               "DoorCabinet01",          "DoorCabinet02",           "book_open",
                               "LogHouse_RemoteControl", "FPH_Closet_001",          "FPH_Closet_002"};

// Every local pose under an object (its own included), to see whether anything moved.
std::vector<glm::vec3> poses(const SceneObject& root) {
  std::vector<glm::vec3> out;
  std::vector<const SceneObject*> stack{&root};
  while (!stack.empty()) {
    const SceneObject* o = stack.back();
    stack.pop_back();
    out.push_back(o->placement().localPosition());
    out.push_back(glm::eulerAngles(o->placement().localRotation()));
    out.push_back(glm::vec3(o->activeSelf() ? 1.f : 0.f));
    for (const auto& c : o->children()) stack.push_back(c.get());
  }
  return out;
}

class HouseFurniture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "smashdown-house-nav-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    cache = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(cache, ec);
  }
  void open(World& world, const char* scene) {
    PhysicsWorld::install(world);
    NavMeshService::install(world).setCacheFolder(cache);
    world.content().setRoot(SMASHDOWN_SOURCE_CONTENT);
    world.prefs().set(keys::Level, 2);
    ASSERT_TRUE(world.loadSceneNow(scene));
    world.step(1.f / 60);
  }
  fs::path cache;
};

TEST_F(HouseFurniture, EveryPieceIsThereOnceAndOpensWhereItStands) {
  for (const char* scene : kHouseLike) {
    SCOPED_TRACE(scene);
    World world;
    open(world, scene);
    std::vector<opencommode*> usable;
    world.findAllComponents(usable, true);
    for (const char* name : kPieces) {
      SCOPED_TRACE(name);
      std::vector<opencommode*> found;
      for (opencommode* u : usable)
        if (u->object().name() == name) found.push_back(u);
      ASSERT_EQ(found.size(), 1u);
      SceneObject& part = found[0]->object();
      EXPECT_EQ(part.tag(), "Usable");
      EXPECT_TRUE(part.activeInHierarchy());
      // The clips play on the furniture (the part's parent), and the book slides the whole case.
      const SceneObject& furniture = part.parent() ? *part.parent() : part;
      const auto before = poses(furniture);
      EXPECT_TRUE(part.sendMessageUpwards("PickUpItem"));
      EXPECT_TRUE(found[0]->open);
      test::runSeconds(world, 2.f);
      EXPECT_NE(poses(furniture), before) << "used, but nothing moved";
    }
  }
}

TEST_F(HouseFurniture, DoorsOpenAndSomeAreLockedByKeyAndSomeByCode) {
  for (const char* scene : kHouseLike) {
    SCOPED_TRACE(scene);
    World world;
    open(world, scene);
    std::vector<opendoor*> doors;
    world.findAllComponents(doors, true);
    int byKey = 0, byCode = 0, free = 0;
    for (opendoor* door : doors) {
      SCOPED_TRACE(door->object().path());
      EXPECT_EQ(door->object().tag(), "Usable");
      // The door turns about its hinge, whatever frame it hangs in: the angle between its world
      // rotations before and after the use.
      const glm::quat before = door->object().placement().rotation();
      const bool wasOpen = door->open;
      door->object().sendMessageUpwards("PickUpItem");
      test::runSeconds(world, 1.5f);
      const float turned = glm::degrees(
          glm::angle(glm::normalize(glm::inverse(before) * door->object().placement().rotation())));
      const bool locked = door->key || door->code;
      byKey += door->key;
      byCode += door->code;
      free += !locked;
      EXPECT_EQ(door->open, locked ? wasOpen : !wasOpen);
      if (locked)
        EXPECT_NEAR(turned, 0.f, 0.1f) << "a locked door only rattles";
      else
        EXPECT_NEAR(turned, 95.f, 2.f) << "it swings on its hinge, and only that";
    }
    EXPECT_GE(byKey, 1);
    EXPECT_GE(byCode, 1);
    EXPECT_GE(free, 1);
  }
}

}  // namespace
}  // namespace sd
