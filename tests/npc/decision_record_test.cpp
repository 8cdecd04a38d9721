/*
 * Checks the log of an NPC's decisions and the views built on it. The first test fills a
 * DecisionRecord directly; the others let a real NPC decide in a yard, then read its decisions
 * from the JSON world report or its current state through the AI's debug accessors. The yard tests
 * run past the blind first second, because before that no target or sight line exists to read.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/world_report.h"
#include "npc/decision_record.h"
#include "support/npc_fixture.h"

namespace sd {
namespace {

// The record is a ring: after 40 additions numbered 0 to 39, the first 8 are gone, so index 0
// holds decision 8 and last() holds decision 39. Times must rise from one index to the next,
// across the wrap as well.
TEST(DecisionRecord, KeepsTheLastThirtyTwoOldestFirstAndCutsLongReasons) {
  DecisionRecord record;
  for (int i = 0; i < 40; ++i) record.add(static_cast<float>(i), "routine", "decision {}", i);
  ASSERT_EQ(record.size(), DecisionRecord::kCapacity);
  EXPECT_STREQ(record.at(0).reason, "decision 8");
  EXPECT_EQ(record.at(0).time, 8.f);
  EXPECT_STREQ(record.last().reason, "decision 39");
  for (std::size_t i = 1; i < record.size(); ++i) EXPECT_LT(record.at(i - 1).time, record.at(i).time);

  // One byte of the reason buffer is kept for the closing null, so 200 characters are cut to
  // kReasonBytes - 1.
  record.add(41.f, "target", "{}", std::string(200, 'x'));
  EXPECT_EQ(std::string(record.last().reason), std::string(DecisionRecord::kReasonBytes - 1, 'x'));
}

TEST(DecisionRecord, TheReportShowsEachNpcsDecisionsWithTimeEventAndReason) {
  test::NpcYard yard;
  yard.bake();
  yard.player({0, 0, 8});
  yard.npc("Zombie", {0, 0, 0}, [](AI& a) { a.factionNum = 2; });
  yard.run(1.6f);
  const nlohmann::json report = worldReport(yard.world);
  // Points into the report, so the report has to stay alive and unchanged while this is used. It
  // stays null if the object or its AI component isn't listed, which the assertion below catches
  // before it is dereferenced.
  const nlohmann::json* decisions = nullptr;
  for (const auto& o : report["objects"])
    if (o["path"] == "/Zombie")
      for (const auto& c : o["components"])
        if (c["type"] == "AI") decisions = &c["decisions"];
  ASSERT_NE(decisions, nullptr);
  ASSERT_GE(decisions->size(), 3u);
  // Placement is still the oldest entry because 1.6 s is too short to fill the record and push it
  // out.
  EXPECT_EQ((*decisions)[0]["event"], "placed");
  EXPECT_EQ((*decisions)[0]["reason"], "stands watch at home");
  bool chosePlayer = false, attacked = false;
  for (const auto& d : *decisions) {
    const std::string reason = d["reason"];
    // A match at position 0 means "starts with"; the distance that follows is left open.
    chosePlayer |= d["event"] == "target" && reason.rfind("Player: chosen by faction at", 0) == 0;
    attacked |= d["event"] == "routine" && reason == "attack: target in sight";
    EXPECT_TRUE(d["time"].is_number());
  }
  EXPECT_TRUE(chosePlayer);
  EXPECT_TRUE(attacked);
}

TEST(DecisionRecord, TheDebugViewReadsRoutineReasonSightLinePathAndRoute) {
  test::NpcYard yard;
  // Covers x from -4 to 4 and z from 4.8 to 5.2, up to 3 m. It hides the player at z 10 and also
  // cuts the "Walled" leg, which runs from z 2 to z 8 at 1 m height, while "Route" lies wholly
  // beyond it at z 12.
  yard.wall("Wall", {0, 1.5f, 5}, {8, 3, 0.4f});
  yard.bake();
  yard.player({0, 0, 10});
  WaypointGroup& route = yard.route("Route", {{0, 0, 12}, {6, 0, 12}});
  WaypointGroup& walled = yard.route("Walled", {{0, 1, 2}, {0, 1, 8}});
  AI& npc = yard.npc("Zombie", {0, 0, 0}, [&](AI& a) {
    a.factionNum = 2;
    a.waypointGroup = &route;
  });
  yard.run(1.5f);
  EXPECT_STREQ(npc.currentRoutine(), "patrol");
  EXPECT_STRNE(npc.lastReason(), "");
  // The player stands behind the wall: the sight line is there, and blocked.
  ASSERT_TRUE(npc.lastSightLine().valid);
  EXPECT_TRUE(npc.lastSightLine().blocked);
  EXPECT_NEAR(npc.lastSightLine().from.y, test::NpcYard::feetOf(npc).y + 1.6f, 1e-4f);
  // The way to the first waypoint goes round the wall: more than a straight line.
  std::vector<glm::vec3> corners;
  npc.pathCorners(corners);
  // Start, end and at least one bend; a path straight through the wall would have only two
  // corners.
  ASSERT_GE(corners.size(), 3u);
  for (const glm::vec3& c : corners) EXPECT_LE(std::abs(c.x), 8.f);
  std::vector<glm::vec3> points;
  route.routePoints(points);
  EXPECT_EQ(points, (std::vector<glm::vec3>{{0, 0, 12}, {6, 0, 12}}));
  EXPECT_FALSE(route.legBlocked(0));
  EXPECT_FALSE(route.legBlocked(1));  // the last waypoint has no leg
  EXPECT_TRUE(walled.legBlocked(0));
  // The debug line runs to where the NPC last placed its target, through the wall.
  npc.lastVisibleTargetPosition = {0, 1.5f, 10};
  const AI::SightLine debug = npc.debugSightLine();
  EXPECT_TRUE(debug.blocked);
  // This point is in front of the wall's near face at z 4.8, so the same call now finds a clear
  // line. The debug line thus follows the stored position and not the player, who is still behind
  // the wall.
  npc.lastVisibleTargetPosition = {0, 1.5f, 3};
  EXPECT_FALSE(npc.debugSightLine().blocked);
}

}  // namespace
}  // namespace sd
