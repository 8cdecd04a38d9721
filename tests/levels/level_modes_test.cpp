// Who is in each shipped level in each mode, as the menus start it: the level mode without monster
// toggles, with the zombie toggle, an assault run and survival. Every mode has spawn points feeding
// hostiles and the lead chain's guide; patrols and a guard stand in assault, survival and with the
// zombie toggle; survival alone has the wave manager and every kind-gated group.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content_library.h"
#include "engine/nav/nav_mesh_service.h"
#include "engine/physics/physics_world.h"
#include "engine/world.h"
#include "game_state/keys.h"
#include "npc/ai.h"
#include "npc/npc_spawner.h"
#include "npc/wave_manager.h"
#include "scenario/move_trigger.h"
#include "scenario/wave.h"

namespace sd {
namespace {

namespace fs = std::filesystem;

const char* const kLevels[] = {"dust", "dust2", "italy", "neverdanger", "nuke", "proB", "sunny", "train"};

struct ModeCase {
  const char* mode;
  std::vector<std::pair<const char*, int>> keys;  // as the menu's start button writes them
  bool foes;                                      // the patrols and the guard stand in the level
  bool zombies;                                   // the zombies' kind-gated group
  bool survival;                                  // the wave manager and every kind's group
};

const std::vector<ModeCase>& modes() {
  static const std::vector<ModeCase> cases = {
      {"level mode, no monster toggles", {{keys::Map, 0}, {keys::Level, 2}}, false, false, false},
      {"level mode, zombie toggle", {{keys::Map, 0}, {keys::Level, 2}, {keys::Easy, 1}}, true, true, false},
      {"assault, easy",
       {{keys::Assault, 1}, {keys::Map, 99}, {keys::Level, 2}, {keys::MapAssault, 0}, {keys::EasyMODE, 1}},
       true,
       false,
       false},
      {"survival",
       {{keys::SurvivalMode, 1}, {keys::Easy1, 1}, {keys::Robot1, 1}, {keys::Granny1, 1}, {keys::Alien1, 1}},
       true,
       true,
       true},
  };
  return cases;
}

class LevelModes : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "smashdown-level-modes-nav-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    cache = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(cache, ec);
  }
  fs::path cache;
};

TEST_F(LevelModes, EveryModeGetsItsHostilesAGuideAndSurvivalItsWaves) {
  for (const char* scene : kLevels) {
    for (const ModeCase& m : modes()) {
      SCOPED_TRACE(std::string(scene) + ", " + m.mode);
      World world;
      PhysicsWorld::install(world);
      NavMeshService::install(world).setCacheFolder(cache);
      world.content().setRoot(SMASHDOWN_SOURCE_CONTENT);
      for (const auto& [key, value] : m.keys) world.prefs().set(key, value);
      ASSERT_TRUE(world.loadSceneNow(scene));
      world.step(1.f / 60);

      // Hostiles standing in the level from its start (patrols and a guard; none hidden in an ambush
      // or a trap counts), or none at all in the props game without monsters.
      std::vector<AI*> brains;
      world.findAllComponents(brains, false);
      int standing = 0;
      for (AI* brain : brains)
        if (brain->factionNum == 2 && brain->object().activeInHierarchy()) ++standing;
      if (m.foes)
        EXPECT_GE(standing, 3) << "two patrols and a guard at least";
      else
        EXPECT_EQ(standing, 0);

      // Spawn points that make hostiles, besides the survival waves' own.
      std::vector<NPCSpawner*> spawners;
      world.findAllComponents(spawners, false);
      int feeding = 0;
      for (NPCSpawner* s : spawners) {
        if (!s->object().activeInHierarchy() || s->waveManager) continue;
        for (const auto& t : s->NPCTemplates)
          if (t && t->get<AI>() && t->get<AI>()->factionNum == 2) {
            ++feeding;
            break;
          }
      }
      EXPECT_GE(feeding, 2) << "spawn points that keep hostiles coming";

      // The lead chain's guide waits at its first link in every mode.
      std::vector<MoveTrigger*> links;
      world.findAllComponents(links, true);
      int guides = 0;
      for (MoveTrigger* link : links) {
        if (!link->isStartingTrigger) continue;
        EXPECT_TRUE(link->object().activeInHierarchy()) << link->object().path();
        AI* guide = link->npcToMove.get();
        ASSERT_NE(guide, nullptr) << link->object().path();
        EXPECT_TRUE(guide->object().activeInHierarchy()) << guide->object().path();
        EXPECT_EQ(guide->factionNum, 1) << guide->object().path();
        ++guides;
      }
      EXPECT_EQ(guides, 1);

      // Survival's wave manager, and every monster kind's group, only there.
      std::vector<WaveManager*> managers;
      world.findAllComponents(managers, true);
      ASSERT_EQ(managers.size(), 1u);
      EXPECT_EQ(managers[0]->object().activeInHierarchy(), m.survival);
      std::vector<wave*> groups;
      world.findAllComponents(groups, true);
      EXPECT_EQ(groups.size(), 3u) << "zombies, robots and aliens";
      for (wave* g : groups) {
        const bool zombieGroup = !g->robot && !g->alien;
        EXPECT_EQ(g->object().activeInHierarchy(), m.survival || (zombieGroup && m.zombies))
            << g->object().path();
      }
    }
  }
}

}  // namespace
}  // namespace sd
