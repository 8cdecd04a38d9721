#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_service.h"
#include "engine/audio/null_audio_backend.h"
#include "support/npc_fixture.h"

namespace sd {
namespace {

using test::NpcYard;

// A friendly NPC that follows the player, its speeds easy to tell apart.
AI& follower(NpcYard& yard, glm::vec3 feet) {
  return yard.npc("Ally", feet, [](AI& a) {
    a.followOnUse = true;
    a.followPlayer = true;
    a.walkSpeed = 1.5f;
    a.runSpeed = 4.f;
  });
}

// Steps frames with the player kept `ahead` metres in front of the NPC, however it moves.
void keepPlayerAhead(NpcYard& yard, AI& npc, float ahead, float seconds) {
  for (float t = 0; t < seconds; t += NpcYard::kFrame) {
    yard.movePlayer(NpcYard::feetOf(npc) + glm::vec3(0, 0, ahead));
    yard.world.step(NpcYard::kFrame);
  }
}

TEST(AIOrders, AFollowerRunsWhenFarWalksAgainTwoSecondsAfterTheRunAndStandsWhenNear) {
  NpcYard yard;
  yard.bake();
  yard.player({0, 0, 6});
  AI& ally = follower(yard, {0, 0, 0});
  EXPECT_FLOAT_EQ(ally.speedAmt, 4.f);  // 6 m: beyond twice the arrival distance
  const float ranAt = ally.lastRunTime;

  // 4 m away: keeps running until 2 s after the run began, then walks.
  keepPlayerAhead(yard, ally, 4.f, 1.8f);
  EXPECT_FLOAT_EQ(ally.speedAmt, 4.f);
  EXPECT_EQ(ally.lastRunTime, ranAt);
  keepPlayerAhead(yard, ally, 4.f, 0.6f);
  EXPECT_FLOAT_EQ(ally.speedAmt, 1.5f);
  EXPECT_FLOAT_EQ(ally.stepInterval, ally.walkStepTime);

  // Within 2.5 m it stands.
  keepPlayerAhead(yard, ally, 1.5f, 0.35f);
  EXPECT_FLOAT_EQ(ally.speedAmt, 0.f);
  EXPECT_FLOAT_EQ(ally.stepInterval, -1.f);

  // Far again: runs, and the run starts the 2 s over.
  keepPlayerAhead(yard, ally, 7.f, 0.35f);
  EXPECT_FLOAT_EQ(ally.speedAmt, 4.f);
  EXPECT_GT(ally.lastRunTime, ranAt + 2.f);
}

TEST(AIOrders, UsesWithinHalfASecondToggleOnceAndThirtyFourQuickUsesTellAJoke) {
  NpcYard yard;
  yard.bake();
  yard.player({0, 0, 5});
  auto* audio = yard.world.service<AudioService>();
  AudioClipTable& clips = audio->clips();
  clips.define("joke", 3.f);
  AI& ally = yard.npc("Ally", {0, 0, 0}, [](AI& a) {
    a.followOnUse = true;
    a.followFx1 = a.followFx2 = "follow";
    a.stayFx1 = a.stayFx2 = "stay";
    a.jokeFx = "joke";
  });
  yard.run(1.f);

  ally.CommandNPC();
  EXPECT_TRUE(ally.followPlayer);
  yard.run(0.2f);
  ally.CommandNPC();  // too soon: no toggle
  EXPECT_TRUE(ally.followPlayer);
  yard.run(0.6f);
  ally.CommandNPC();
  EXPECT_FALSE(ally.followPlayer);
  EXPECT_EQ(ally.startPosition, NpcYard::feetOf(ally));

  // 34 uses, each 0.1 s after the one before: the 34th tells the joke.
  yard.run(1.f);
  int jokes = 0;
  for (int i = 0; i < 34; ++i) {
    ally.CommandNPC();
    if (ally.jokePlaying == yard.now()) ++jokes;
    if (i == 32) {
      EXPECT_EQ(jokes, 0);
    }
    yard.run(0.1f);
  }
  EXPECT_EQ(jokes, 1);
  EXPECT_EQ(ally.jokeCount, 0);
}

TEST(AIOrders, OnlyFriendlyNpcsThatFollowOnUseTakeOrders) {
  struct Case {
    int faction;
    bool followOnUse;
    bool follows;
  } cases[] = {{1, true, true}, {1, false, false}, {2, true, false}, {3, true, false}};
  for (const auto& c : cases) {
    NpcYard yard;
    yard.bake();
    yard.player({3, 0, 5});  // off the axes, so the turn towards the player has work to do
    AI& npc = yard.npc("Npc", {0, 0, 0}, [&](AI& a) {
      a.factionNum = c.faction;
      a.followOnUse = c.followOnUse;
    });
    yard.run(1.f);
    npc.CommandNPC();
    EXPECT_EQ(npc.followPlayer, c.follows) << c.faction << c.followOnUse;
    EXPECT_EQ(npc.routineRunning("RotateTowards"), c.follows) << c.faction << c.followOnUse;
  }
}

TEST(AIOrders, AMoveCommandSendsEveryFollowerAndOneOfThemAnswers) {
  NpcYard yard;
  yard.bake();
  yard.player({0, 0, -3});
  std::vector<AI*> allies;
  for (int i = 0; i < 3; ++i)
    allies.push_back(&yard.npc("Ally" + std::to_string(i), {static_cast<float>(i * 2 - 2), 0, 0}, [](AI& a) {
      a.followPlayer = true;
      a.moveToFx1 = "go1";
      a.moveToFx2 = "go2";
      a.walkSpeed = 2.f;
      a.runSpeed = 5.f;
      a.attackRange = 5.f;  // the foe stays out of their sight
    }));
  AI& leader = yard.npc("Leader", {0, 0, 3}, [](AI& a) {
    a.followPlayer = true;
    a.leadPlayer = true;
  });
  AI& foe = yard.npc("Foe", {-20, 0, -20}, [](AI& a) {
    a.followPlayer = true;
    a.factionNum = 2;
    a.attackRange = 1.f;
  });
  yard.run(0.5f);
  auto* recorder = yard.world.service<AudioService>()->recorder();
  ASSERT_NE(recorder, nullptr);
  const std::size_t before = recorder->plays().size();

  const glm::vec3 point(10, 0, 10);
  yard.registry->MoveFolowingNpcs(point);
  for (AI* a : allies) {
    EXPECT_EQ(a->startPosition, point);
    EXPECT_TRUE(a->orderedMove);
    EXPECT_FALSE(a->followPlayer);
  }
  EXPECT_TRUE(leader.followPlayer);
  EXPECT_FALSE(leader.orderedMove);
  EXPECT_TRUE(foe.followPlayer);
  yard.run(0.1f);
  int answers = 0;
  for (std::size_t i = before; i < recorder->plays().size(); ++i) {
    const auto& play = recorder->plays()[i];
    if (play.clip == "go1" || play.clip == "go2") ++answers;
  }
  EXPECT_EQ(answers, 1);

  // They run there and hold the point.
  yard.run(6.f);
  for (AI* a : allies) EXPECT_LT(NpcYard::flatDistance(NpcYard::feetOf(*a), point), 3.f);
}

TEST(AIOrders, ChangeFactionDropsTheTarget) {
  NpcYard yard;
  yard.bake();
  yard.player({0, 0, 5});
  AI& npc = yard.npc("Npc", {0, 0, 0});
  npc.target = yard.playerBody;
  npc.ChangeFaction(2);
  EXPECT_FALSE(npc.target);
  EXPECT_EQ(npc.factionNum, 2);
}

}  // namespace
}  // namespace sd
