/*
 * Runs one-line scripts against a small NPC yard to check that a "call" line turns its words into
 * points, object references and numbers for registry operations, and that malformed points are
 * refused.
 */
#include <string>

#include <gtest/gtest.h>

#include "app/script.h"
#include "support/npc_fixture.h"

namespace sd {
namespace {

// A line that fails to parse is reported as BadLine before a runner exists, so it leaves the world
// untouched.
ScriptOutcome runScript(World& world, const std::string& text, std::string& message) {
  Script script;
  if (!script.parse(text, "npc.play", message)) return ScriptOutcome::BadLine;
  ScriptRunner runner(world, test::NpcYard::kFrame);
  return runner.run(script, -1, message);
}

TEST(NpcScript, OrdersTakePointsAndNpcsByTheirObject) {
  test::NpcYard yard;
  yard.bake();
  yard.player({0, 0, -5});
  AI& ally = yard.npc("Ally", {0, 0, 0}, [](AI& a) { a.followPlayer = true; });
  AI& foe = yard.npc("Foe", {6, 0, 0}, [](AI& a) { a.factionNum = 2; });
  yard.run(0.1f);
  std::string message;
  ASSERT_EQ(runScript(yard.world, "call NPCRegistry.MoveFolowingNpcs 4,0,-2.5\n", message),
            ScriptOutcome::Passed)
      << message;
  EXPECT_EQ(ally.startPosition, glm::vec3(4, 0, -2.5f));
  EXPECT_TRUE(ally.orderedMove);

  ally.target.reset();
  ASSERT_EQ(runScript(yard.world, "call NPCRegistry.FindClosestTarget /Ally /Ally 0,0,0 30 1\n", message),
            ScriptOutcome::Passed)
      << message;
  EXPECT_EQ(ally.TargetAIComponent.get(), &foe);

  // A point is three numbers in one unquoted word; these have two numbers, a letter, four numbers
  // and quotes.
  struct Bad {
    const char* line;
  } bad[] = {{"call AI.GoToPosition 1,2 true\n"},
             {"call AI.GoToPosition 1,2,x true\n"},
             {"call AI.GoToPosition 1,2,3,4 true\n"},
             {"call AI.GoToPosition \"1,2,3\" true\n"}};
  for (const auto& b : bad) {
    EXPECT_EQ(runScript(yard.world, b.line, message), ScriptOutcome::BadLine) << b.line;
    EXPECT_NE(message.find("a point x,y,z"), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace sd
