/*
 * Loads the shipped levels one after another and checks that their scenario pieces are present and
 * stand on the baked navigation mesh. A level is loaded into a new world after physics and
 * navigation are installed, stepped once, and then searched for components by type. Positions go
 * through a shared onMesh check, and the counts of boxes, ambushes, traps, links and wave managers
 * are compared with fixed minimums or exact values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "damage/ammopickupmore.h"
#include "engine/content_library.h"
#include "engine/nav/nav_mesh_service.h"
#include "engine/physics/physics_world.h"
#include "engine/world.h"
#include "npc/ai.h"
#include "npc/multi_dimensional_int.h"
#include "npc/npc_spawner.h"
#include "npc/wave_manager.h"
#include "scenario/monster_item_trap.h"
#include "scenario/monster_trigger.h"
#include "scenario/move_trigger.h"
#include "scenario/pageposition.h"

namespace sd {
namespace {

const char* const kLevels[] = {"dust", "dust2", "italy", "neverdanger", "nuke", "proB", "sunny", "train"};

// Every level stages its scenario where the NPCs and the player can get: each NPC start (hidden ones
// too), spawn point, lead point, supply box and page spot stands on the baked navigation mesh.
TEST(ScenarioContent, EveryLevelHasItsPiecesOnTheNavigationMesh) {
  for (const char* scene : kLevels) {
    SCOPED_TRACE(scene);
    World world;
    PhysicsWorld::install(world);
    NavMeshService& nav = NavMeshService::install(world);
    world.content().setRoot(SMASHDOWN_SOURCE_CONTENT);
    ASSERT_TRUE(world.loadSceneNow(scene));
    // The mesh is asked for after this first frame, and the test stops here without one, since the
    // position checks would mean nothing.
    world.step(1.f / 60);
    ASSERT_TRUE(nav.hasNavMesh());
    auto onMesh = [&](const glm::vec3& p, const std::string& what) {
      glm::vec3 out;
      // The search reaches 1.5 m, but a hit counts only within 0.75 m sideways and 0.8 m in
      // height. A nearest point 1 m to the side is found and still fails.
      const bool found = nav.samplePosition(p, 1.5f, out);
      EXPECT_TRUE(found && glm::length(glm::vec2(out.x - p.x, out.z - p.z)) < 0.75f &&
                  std::abs(out.y - p.y) < 0.8f)
          << what << " at (" << p.x << ", " << p.y << ", " << p.z << ") is off the navigation mesh";
    };
    std::vector<AI*> npcs;
    // The true flag takes in inactive objects, so pieces that a trigger reveals later are checked
    // too.
    world.findAllComponents(npcs, true);
    std::vector<NPCSpawner*> points;
    world.findAllComponents(points, true);
    std::vector<MoveTrigger*> links;
    world.findAllComponents(links, true);
    std::vector<Ammopickupmore*> boxes;
    world.findAllComponents(boxes, true);
    std::vector<pageposition*> pages;
    world.findAllComponents(pages, true);
    for (AI* a : npcs)
      if (!a->object().parent() ||
          !a->object().parent()->get<Ammopickupmore>())  // prizes come out beside the box
        onMesh(a->object().placement().position(), a->object().path());
    for (NPCSpawner* s : points) onMesh(s->object().placement().position(), s->object().path());
    // Checks the point the NPC is sent to, not the trigger; a link without a goal is skipped.
    for (MoveTrigger* m : links)
      if (SceneObject* goal = m->movePosition.get()) onMesh(goal->placement().position(), goal->path());
    for (Ammopickupmore* b : boxes) onMesh(b->object().placement().position(), b->object().path());
    // The spot is tested 5 cm lower than stored, to measure from beneath the page.
    for (pageposition* p : pages)
      for (const glm::vec3& spot : p->spots)
        onMesh(spot - glm::vec3(0, 0.05f, 0), p->object().path() + " spot");

    std::vector<MonsterTrigger*> ambushes;
    world.findAllComponents(ambushes, true);
    std::vector<MonsterItemTrap*> traps;
    world.findAllComponents(traps, true);
    std::vector<WaveManager*> waves;
    world.findAllComponents(waves, true);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_GE(ambushes.size(), 2u);
    EXPECT_GE(traps.size(), 1u);
    EXPECT_GE(links.size(), 2u);
    ASSERT_EQ(waves.size(), 1u) << "a wave manager for survival";
    // The first wave stands for the rest: with 4 spawners it needs 4 counts, and without waves
    // there must be no spawners. The size check above makes index 0 valid.
    EXPECT_EQ(waves[0]->NpcSpawners.size(),
              waves[0]->waves.empty() ? 0u : waves[0]->waves[0]->NpcCounts.size())
        << "the wave record has an entry per spawn point";
  }
}

}  // namespace
}  // namespace sd
