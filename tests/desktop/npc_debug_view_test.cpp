#include <gtest/gtest.h>

#include <string>

#include "app/desktop/npc_debug_view.h"
#include "support/npc_fixture.h"

namespace sd {
namespace {

using test::NpcYard;

int linesOf(const DebugDraw& draw, const Color& colour) {
  int n = 0;
  for (const DebugDraw::Line& l : draw.lines())
    if (l.color == colour) ++n;
  return n;
}

bool hasLine(const DebugDraw& draw, const glm::vec3& from, const glm::vec3& to, const Color& colour) {
  for (const DebugDraw::Line& l : draw.lines())
    if (l.color == colour && glm::length(l.from - from) < 1e-3f && glm::length(l.to - to) < 1e-3f)
      return true;
  return false;
}

// What the F3 view shows of an NPC watching the player in a yard, with and without a wall between them.
TEST(NpcDebugView, ShowsTheRoutineAndReasonAboveTheHeadAndTheSightLineInItsColour) {
  for (const bool wall : {false, true}) {
    NpcYard yard;
    if (wall) yard.wall("Wall", {0, 1.5f, 5}, {6, 3, 0.4f});
    yard.bake();
    yard.player({0, 0, 10});
    AI& npc = yard.npc("Zombie", {0, 0, 0}, [](AI& a) {
      a.factionNum = 2;
      a.walkSpeed = 0.f;
      a.runSpeed = 0.f;
      a.shootRange = 0.f;
    });
    yard.run(1.7f);
    NpcDebugView view;
    DebugDraw draw;
    view.collect(yard.world, draw);

    ASSERT_EQ(draw.labelCount(), 1u);
    const DebugDraw::Label& label = draw.labelAt(0);
    EXPECT_EQ(label.text, std::string(npc.currentRoutine()) + "\n" + npc.lastReason()) << wall;
    EXPECT_FALSE(std::string(npc.currentRoutine()).empty());
    const glm::vec3 eye = NpcYard::feetOf(npc) + glm::vec3(0, npc.eyeHeight, 0);
    EXPECT_GT(label.at.y, eye.y) << "above the head";

    const AI::SightLine& sight = npc.lastSightLine();
    ASSERT_TRUE(sight.valid);
    EXPECT_TRUE(hasLine(draw, sight.from, sight.to, wall ? NpcDebugView::kRed : NpcDebugView::kGreen))
        << wall;
    // Balls at the feet (yellow), the eye (red) and ahead (green): three circles of segments each.
    const int ball = 3 * DebugDraw::kSphereSegments;
    EXPECT_GE(linesOf(draw, NpcDebugView::kYellow), ball) << wall;
    if (npc.target) {
      EXPECT_TRUE(hasLine(draw, eye,
                          npc.target->placement().position() + glm::vec3(0, npc.targetEyeHeight, 0),
                          NpcDebugView::kYellow));
    }
  }
}

TEST(NpcDebugView, ShowsTheWalkedPathAndRoutesRedWhereAWallStandsBetweenWaypoints) {
  NpcYard yard;
  yard.wall("Wall", {5, 1.5f, 10}, {0.4f, 3, 4});
  yard.bake();
  yard.player({20, 0, 20});
  // Clear from the first to the second waypoint, through the wall from the second to the third.
  yard.route("Route", {{0, 0.5f, 10}, {3, 0.5f, 10}, {8, 0.5f, 10}});
  AI& walker = yard.npc("Walker", {-10, 0, -10}, [](AI& a) { a.factionNum = 1; });
  yard.run(0.5f);
  walker.GoToPosition({10, 0, -10}, false);
  yard.run(0.5f);

  NpcDebugView view;
  DebugDraw draw;
  view.collect(yard.world, draw);
  EXPECT_TRUE(hasLine(draw, {0, 0.5f, 10}, {3, 0.5f, 10}, NpcDebugView::kGreen));
  EXPECT_TRUE(hasLine(draw, {3, 0.5f, 10}, {8, 0.5f, 10}, NpcDebugView::kRed));
  std::vector<glm::vec3> corners;
  walker.pathCorners(corners);
  ASSERT_FALSE(corners.empty()) << "walking to its point";
  EXPECT_EQ(linesOf(draw, NpcDebugView::kPath), static_cast<int>(corners.size()));
  EXPECT_TRUE(hasLine(draw, NpcYard::feetOf(walker), corners.front(), NpcDebugView::kPath));

  // Collecting again starts from nothing: the view does not pile up.
  const std::size_t lines = draw.lines().size();
  view.collect(yard.world, draw);
  EXPECT_EQ(draw.lines().size(), lines);
  EXPECT_EQ(draw.labelCount(), 1u);
}

}  // namespace
}  // namespace sd
