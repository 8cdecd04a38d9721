#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "app/run_options.h"
#include "app/script.h"
#include "app/soak_script_commands.h"
#include "damage/character_damage.h"
#include "engine/world.h"
#include "npc/ai.h"
#include "npc/npc_registry.h"

namespace sd {
namespace {

// The registered NPCs, hostile ones and the others apart.
struct Census {
  std::vector<Ref<AI>> hostile;
  std::vector<Ref<AI>> others;
};

Census census(World& world) {
  Census c;
  if (const NPCRegistry* registry = NPCRegistry::find(world))
    for (const Ref<AI>& ref : registry->Npcs)
      if (const AI* npc = ref.get()) (npc->factionNum == 2 ? c.hostile : c.others).push_back(ref);
  return c;
}

bool registered(World& world, const Ref<AI>& npc) {
  const NPCRegistry* registry = NPCRegistry::find(world);
  if (!registry || !npc) return false;
  for (const Ref<AI>& ref : registry->Npcs)
    if (ref.get() == npc.get()) return true;
  return false;
}

bool alive(const Ref<AI>& npc) {
  return npc && npc->CharacterDamageComponent && npc->CharacterDamageComponent->hitPoints > 0.f;
}

ScriptOutcome play(World& world, const std::string& text, std::string& message) {
  Script script;
  if (!script.parse(text, "soak.play", message)) return ScriptOutcome::BadLine;
  ScriptRunner runner(world, 1.f / 60.f);
  return runner.run(script, -1, message);
}

// The soak's driver on a real survival level: the spawn points' first window brings hostile NPCs in, one
// kill-hostiles takes every one of them out of the registry through a real death that pays its reward, and
// the NPCs that are not hostile are left alive. Without a player there is nobody to shoot from.
TEST(SoakCommands, KillHostilesKillsEveryHostileNpcOfASurvivalLevelAndNobodyElse) {
  registerSoakScriptCommands();
  RunOptions options;
  options.headless = true;
  options.mute = true;
  options.prefsPath = ":memory:";
  options.contentDir = SMASHDOWN_SOURCE_CONTENT;
  std::string error;
  std::unique_ptr<World> world = createGameWorld(options, error);
  ASSERT_TRUE(world) << error;

  std::string message;
  ASSERT_EQ(play(*world, "kill-hostiles\n", message), ScriptOutcome::BadLine);
  EXPECT_NE(message.find("needs a level with a player"), std::string::npos) << message;

  ASSERT_EQ(play(*world,
                 "set SurvivalMode 1\nset Easy1 1\nset Robot1 1\nset Granny1 1\nset Alien1 1\nset Level 1\n"
                 "set Map 0\nset MapAssault 0\nload dust\nframes 2\n"
                 "field /Level/Player:FPSPlayer.invulnerable true\nwait 17\n",
                 message),
            ScriptOutcome::Passed)
      << message;
  const Census before = census(*world);
  ASSERT_FALSE(before.hostile.empty()) << "the first spawn window brought no hostile NPC";
  const int goldBefore = world->prefs().get("GoldLevel");

  // One frame, so that the spawn points cannot send new NPCs in between.
  ASSERT_EQ(play(*world, "kill-hostiles\nframes 1\nmemory\n", message), ScriptOutcome::Passed) << message;
  for (const Ref<AI>& npc : before.hostile) {
    EXPECT_FALSE(alive(npc)) << "a hostile NPC survived";
    EXPECT_FALSE(registered(*world, npc)) << "a dead NPC stayed in the registry";
  }
  for (const Ref<AI>& npc : before.others)
    EXPECT_EQ(alive(npc), true) << "an NPC that is not hostile was hit";
  EXPECT_GE(world->prefs().get("GoldLevel"), goldBefore + 25 * static_cast<int>(before.hostile.size()))
      << "every kill pays 25 or 75";
}

}  // namespace
}  // namespace sd
