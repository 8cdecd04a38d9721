#include "app/level_content_report.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/type_registry.h"

namespace sd {
namespace {

namespace fs = std::filesystem;

bool mentions(const LevelContentReport::Scene& s, const std::string& what) {
  return std::any_of(s.problems.begin(), s.problems.end(),
                     [&](const std::string& p) { return p.find(what) != std::string::npos; });
}

// A closed room, a loft no stairs reach and points in the air: each named for its reason; the open
// ground is fine. The ground 2.9 m under a point is not its mesh (a guard set on a floor that is not
// there stands nowhere an NPC can walk).
TEST(LevelContentReport, NamesWhatIsOffTheMeshAndWhatCannotBeWalkedTo) {
  const auto s = LevelContentReport::buildScene(fs::path(SMASHDOWN_FIXTURES) / "levels", "Walled", "");
  EXPECT_TRUE(
      mentions(s, "Walled: /Routes/Route/Shut at (8.0, 0.0, 8.0) cannot be reached from the start positions"))
      << testing::PrintToString(s.problems);
  EXPECT_TRUE(
      mentions(s, "Walled: /Routes/Route/Air at (-4.0, 6.0, -4.0) is not on or next to the navigation mesh"))
      << testing::PrintToString(s.problems);
  EXPECT_TRUE(mentions(s,
                       "Walled: /Routes/Route/Loft at (-9.0, 3.0, 2.5) is not on or next to the navigation "
                       "mesh") ||
              mentions(s, "Walled: /Routes/Route/Loft at (-9.0, 3.0, 2.5) cannot be reached"))
      << testing::PrintToString(s.problems);
  EXPECT_TRUE(mentions(
      s, "Walled: /Routes/Route/Ledge at (-9.0, 2.9, -3.0) is not on or next to the navigation mesh"))
      << testing::PrintToString(s.problems);
  EXPECT_FALSE(mentions(s, "/Open")) << "open ground is reachable";
  EXPECT_FALSE(mentions(s, "/Spawn")) << "so is the spawn point";
  EXPECT_FALSE(mentions(s, "Start1")) << "and the second start";
  // A place without breakable props cannot win a timed level, once the game has such props.
  const bool propsKnown = TypeRegistry::instance().find("BreakableObject") != nullptr;
  EXPECT_EQ(mentions(s, "Walled: cannot be won: 0 breakable props pay 0 on average, below the target 12300"),
            propsKnown);
  EXPECT_EQ(s.problems.size(), 4u + propsKnown) << testing::PrintToString(s.problems);
  EXPECT_EQ(s.placesChecked, 8) << "two starts, five route points, one spawn point";
}

TEST(LevelContentReport, AMissingLevelSceneIsAProblem) {
  const auto missing = LevelContentReport::buildScene(fs::path(SMASHDOWN_FIXTURES) / "levels", "Nowhere", "");
  EXPECT_TRUE(mentions(missing, "Nowhere: the scene does not load"));
  // A folder with only some of the level scenes misses the others.
  const fs::path partial = fs::temp_directory_path() / "smashdown-level-report-partial";
  fs::create_directories(partial / "scenes");
  fs::copy_file(fs::path(SMASHDOWN_FIXTURES) / "levels" / "scenes" / "Walled.json",
                partial / "scenes" / "nuke.json", fs::copy_options::overwrite_existing);
  const auto levels = LevelContentReport::build(partial, "");
  ASSERT_EQ(levels.size(), 8u);
  EXPECT_TRUE(mentions(levels.front(), "dust: the level scene is missing"));
  const int unwinnable = TypeRegistry::instance().find("BreakableObject") != nullptr;
  EXPECT_EQ(LevelContentReport::problemCount(levels), 7 + 4 + unwinnable)
      << "seven missing, and the closed room";
  // A folder without any level scene (a fixture, a menu-only build) has no level table at all.
  EXPECT_TRUE(LevelContentReport::build(fs::path(SMASHDOWN_FIXTURES) / "levels", "").empty());
  std::error_code ec;
  fs::remove_all(partial, ec);
}

// The shipped level scenes: nothing out of reach, NPCs for every mode, and props that win the hardest
// timed level once the game has breakable props.
TEST(LevelContentReport, ShippedLevelsAreWinnableReachableAndPeopled) {
  const fs::path cache = fs::temp_directory_path() / "smashdown-level-report-nav";
  const auto levels = LevelContentReport::build(SMASHDOWN_SOURCE_CONTENT, cache);
  ASSERT_EQ(levels.size(), 8u);
  const bool propsKnown = TypeRegistry::instance().find("BreakableObject") != nullptr;
  for (const auto& s : levels) {
    SCOPED_TRACE(s.name);
    EXPECT_TRUE(s.problems.empty()) << testing::PrintToString(s.problems);
    EXPECT_EQ(s.target, 12300) << "level 59: 200 x 59 + 500";
    if (propsKnown) {
      EXPECT_GE(s.props, 150);
      EXPECT_GE(s.expectedReward, s.target);
    }
    int hostileSpawnPoints = 0, survivalSpawnPoints = 0, grannies = 0, friendly = 0;
    bool robots = false, aliens = false, gatedZombies = false;
    for (const auto& g : s.npcs) {
      if (g.faction == "hostile" && g.modes == "every mode") hostileSpawnPoints += g.spawnPoints;
      if (g.modes == "survival") survivalSpawnPoints += g.spawnPoints;
      if (g.kind == "granny") grannies += g.placed;
      if (g.faction == "friendly") friendly += g.placed;
      robots |= g.kind == "robot" && g.modes == "robot toggle, survival" && g.placed > 0;
      aliens |= g.kind == "alien" && g.modes == "alien toggle, survival" && g.placed > 0;
      gatedZombies |= g.kind == "zombie" && g.modes == "zombie toggle, survival" && g.placed > 0;
    }
    EXPECT_GE(hostileSpawnPoints, 2) << "spawn points that keep hostiles coming in every mode (assault)";
    EXPECT_GE(survivalSpawnPoints, 4) << "the survival waves' points, told apart by their mode gate";
    EXPECT_GE(grannies, 5) << "the five granny slots, and the survival waves' own";
    EXPECT_GE(friendly, 1);
    EXPECT_TRUE(robots && aliens && gatedZombies) << "each monster toggle brings its own group";
  }
  std::error_code ec;
  fs::remove_all(cache, ec);
}

}  // namespace
}  // namespace sd
