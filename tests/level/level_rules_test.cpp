#include "level/level_rules.h"

#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace sd {
namespace {

using level_rules::ModeKeys;

ModeKeys mode(int level, int map = 0, int assault = 0, int survival = 0, int nonStop = 0, int freeMode = 0) {
  ModeKeys k;
  k.level = level;
  k.map = map;
  k.assault = assault;
  k.survival = survival;
  k.nonStop = nonStop;
  k.freeMode = freeMode;
  return k;
}

TEST(LevelTarget, FollowsTheModeAndMapTable) {
  struct Case {
    ModeKeys keys;
    int draw;
    int expected;
  } cases[] = {
      {mode(7), 0, 1900},      // timed level 7
      {mode(0), 0, 500},       // a level scene opened directly
      {mode(3, 7, 1), 0, 75},  // assault on the Cementery
      {mode(4, 6, 1), 0, 20},  // assault on the Bunker
      {mode(2, 8, 1), 0, 30},  // assault on Space
      {mode(1, 99, 1), 0, 2},  // assault run, level 1
      {mode(4, 99, 1), 0, 5},  // assault run, level 4
      {mode(5, 99, 1), 4, 4},  // from level 5 the target is drawn
      {mode(9, 99, 1), 6, 6},
      {mode(3, 2, 1), 0, 1100},   // assault flag on a level map keeps the level target
      {mode(3, 7, 0), 0, 1100},   // the Cementery outside an assault run
      {mode(5, 99, 2), 0, 1500},  // the assault rules need exactly 1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(level_rules::levelTarget(c.keys, c.draw), c.expected)
        << "level " << c.keys.level << " map " << c.keys.map << " assault " << c.keys.assault;
    EXPECT_EQ(level_rules::targetNeedsRandom(c.keys),
              c.keys.assault == 1 && c.keys.map >= 99 && c.keys.level >= 5);
  }
}

TEST(LevelTarget, DamagedLevelSaturatesInsteadOfOverflowing) {
  EXPECT_EQ(level_rules::levelTarget(mode(std::numeric_limits<int>::max()), 0),
            std::numeric_limits<int>::max());
  EXPECT_EQ(level_rules::levelTarget(mode(std::numeric_limits<int>::min()), 0),
            std::numeric_limits<int>::min());
  EXPECT_EQ(level_rules::addSaturated(std::numeric_limits<int>::max(), 10), std::numeric_limits<int>::max());
}

TEST(Banner, TextsByModeAndMap) {
  struct Case {
    ModeKeys keys;
    const char* expected;  // null: the banner keeps its scene text
  } cases[] = {
      {mode(5), "SMASH ALL OBJECTS \n \n DAY 5 HOUSE"},
      {mode(13, 1), "SMASH ALL OBJECTS \n \n DAY 3 OFFICE"},
      {mode(21, 2), "SMASH ALL OBJECTS \n \n DAY 1 SUPERMARKET"},
      {mode(39, 3), "SMASH ALL OBJECTS \n \n DAY 9 PIZZA HOUSE"},
      {mode(44, 4), "SMASH ALL OBJECTS \n \n DAY 4 MUSEUM"},
      {mode(52, 5), "SMASH ALL OBJECTS \n \n DAY 2 CITY"},
      {mode(0), "SMASH ALL OBJECTS \n \n DAY 0 HOUSE"},
      {mode(61), "SMASH ALL OBJECTS \n \n DAY 61"},
      {mode(3, 2, 0, 0, 1), "SMASH ALL OBJECTS \n \n DAY 3"},
      {mode(4, 3, 0, 1), "SMASH ZOMBIES, ROBOTS AND ALIENS \n \n WAVE 4"},
      {mode(2, 99, 1), "KILL OBJECTIVES \n \n MISSION 2"},
      {mode(2, 99, 1, 1), "KILL OBJECTIVES \n \n MISSION 2"},
      {mode(10, 0, 0, 0, 0, 1), "FREE MODE"},
      {mode(3, 6), nullptr},  // a map with no day line
      {mode(3, 99), nullptr},
  };
  for (const Case& c : cases) {
    std::string text = "scene text";
    const bool set = level_rules::bannerText(c.keys, text);
    if (c.expected) {
      EXPECT_TRUE(set) << c.expected;
      EXPECT_EQ(text, c.expected);
    } else {
      EXPECT_FALSE(set) << "map " << c.keys.map;
    }
  }
}

TEST(TargetLine, TextsByModeAndMap) {
  struct Case {
    ModeKeys keys;
    int gold;
    const char* expected;
  } cases[] = {
      {mode(3, 2, 0, 0, 1), 1100, "Target Score: 1100\n DAY 3 NON STOP"},
      {mode(2, 7, 1), 50, "Target Score: 50\n CEMENTERY SECTOR 2"},
      {mode(2, 6, 1), 10, "Target Score: 10\n SECRET BASE SECTOR 2"},
      {mode(2, 8, 1), 30, "Target Score: 30\n ALIEN SHIP SECTOR 2"},
      {mode(4, 0, 0, 1), 1300, "Objectives: 1300\n MISSION 4"},
      {mode(3, 99, 1), 4, "Objectives: 4\n MISSION 3"},
      {mode(62), 12900, "Target Score: 12900\n DAY 62"},
      {mode(7), 1900, "Target Score: 1900\n DAY 7 HOUSE"},
      {mode(13, 1), 3100, "Target Score: 3100\n DAY 3 OFFICE"},
      {mode(25, 2), 5500, "Target Score: 5500\n DAY 5 SUPERMARKET"},
      {mode(31, 3), 6700, "Target Score: 6700\n DAY 1 PIZZA HOUSE"},
      {mode(48, 4), 10100, "Target Score: 10100\n DAY 8 MUSEUM"},
      {mode(57, 5), 11900, "Target Score: 11900\n DAY 7 CITY"},
      {mode(3, 6), 0, nullptr},
  };
  for (const Case& c : cases) {
    std::string text;
    const bool set = level_rules::targetLineText(c.keys, c.gold, text);
    if (c.expected) {
      EXPECT_TRUE(set);
      EXPECT_EQ(text, c.expected);
    } else {
      EXPECT_FALSE(set);
    }
  }
}

TEST(Clock, MinutesAndSecondsWithTwoDigits) {
  struct Case {
    float seconds;
    const char* expected;
  } cases[] = {{305.5f, "05:05"},  {334.98f, "05:34"},
               {125.7f, "02:05"},  {0.f, "00:00"},
               {59.99f, "00:59"},  {60.f, "01:00"},
               {6000.f, "100:00"}, {-3.f, "00:00"},
               {29.99f, "00:29"},  {1e30f, "16666666666666:40"}};  // a damaged time stays a readable clock
  for (const Case& c : cases) {
    std::string out = "TIME: ";
    level_rules::appendClock(c.seconds, out);
    EXPECT_EQ(out, std::string("TIME: ") + c.expected) << c.seconds;
  }
}

TEST(Unlock, RaisesOnlyTheHighestUnlockedLevelAndStepsOverFreeLevels) {
  struct Case {
    int unlock, level, nonStop, expected;
  } cases[] = {
      {19, 19, 0, 21},                   // lands on a free level: steps over it
      {9, 9, 0, 11},   {25, 19, 0, 25},  // replaying a lower level
      {19, 19, 1, 19},                   // non-stop never unlocks
      {5, 5, 0, 6},    {59, 59, 0, 61},
      {60, 70, 0, 61},  // 60 itself may still rise, past the last free level
      {61, 70, 0, 61},  // all done
      {1, 0, 0, 1},     // level 0: the unlock is not below level + 1
      {10, 3, 0, 10},   // replaying a lower level leaves even a stored free level alone
  };
  for (const Case& c : cases)
    EXPECT_EQ(level_rules::unlockAfterWin(c.unlock, c.level, c.nonStop), c.expected)
        << "unlock " << c.unlock << " level " << c.level << " non-stop " << c.nonStop;
}

TEST(Layout, FontSizeIsTheNearestWholePixel) {
  EXPECT_EQ(level_rules::fontPixels(0.032f, 720), 23);   // 23.04
  EXPECT_EQ(level_rules::fontPixels(0.032f, 1080), 35);  // 34.56
  EXPECT_EQ(level_rules::fontPixels(0.05f, 10), 1);      // 0.5 rounds up
}

}  // namespace
}  // namespace sd
