/*
 * Checks which level locks are hidden for a map and unlock number, and how the map screen reacts
 * to saved values. The fixtures build plain objects and hand them to the component through its
 * references. A test then writes prefs, runs a frame and reads the objects' own active flags, so
 * no drawing or input is involved.
 */
#include <gtest/gtest.h>

#include "front_end/levels.h"
#include "front_end/maps.h"
#include "game_state/keys.h"
#include "menu_test_world.h"

namespace sd {
namespace {

// Maps 0 to 5 take ten levels each: the result is the unlock minus ten times the map, held between
// 0 and 10. Map 1 with unlock 11 gives 11 - 10 = 1, and map 5 with 61 gives 11, cut to 10. Maps
// outside that range give 0 even where the sum would not, as for map 6 with 61.
TEST(LevelLocks, OpenLocksFollowTheUnlockPerMap) {
  struct Case {
    int map, levelUnlock, open;
  };
  const Case cases[] = {
      {0, 1, 1},  {0, 0, 0},   {0, 9, 9},   {0, 10, 10}, {0, 11, 10},         {1, 11, 1},
      {1, 10, 0}, {1, 20, 10}, {5, 61, 10}, {5, 51, 1},  {5, 50, 0},          {2, 5, 0},
      {6, 61, 0}, {99, 61, 0}, {-1, 61, 0}, {0, -7, 0},  {3, 2147483647, 10},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Levels::openLocks(c.map, c.levelUnlock), c.open)
        << "map " << c.map << " unlock " << c.levelUnlock;
}

struct LevelsScene : ::testing::Test {
  test::MenuWorld w;
  Levels* levels = nullptr;
  std::vector<SceneObject*> locks;
  void SetUp() override {
    auto& grid = w.world.createObject("Grid");
    levels = &grid.add<Levels>();
    for (int j = 0; j < Levels::kButtons; ++j) {
      SceneObject& lock = w.world.createObject("Lock" + std::to_string(j), &grid);
      levels->lock(j) = Ref<SceneObject>(lock);
      locks.push_back(&lock);
    }
  }
  // Counts each lock's own flag, regardless of whether its parent is active.
  int shownLocks() const {
    int shown = 0;
    for (auto* l : locks) shown += l->activeSelf() ? 1 : 0;
    return shown;
  }
};

// Unlock 1 hides one of ten locks and leaves 9; unlock 4 leaves 6. Going back to 1 still leaves 6,
// because a frame hides locks but does not bring them back.
TEST_F(LevelsScene, HidesTheLocksOfOpenLevelsAndNeverShowsThemAgain) {
  w.world.prefs().set(keys::Map, 0);
  w.world.prefs().set(keys::LevelUnlock, 1);
  w.frame();
  EXPECT_FALSE(locks[0]->activeSelf());
  EXPECT_EQ(shownLocks(), 9);
  w.world.prefs().set(keys::LevelUnlock, 4);
  w.frame();
  EXPECT_EQ(shownLocks(), 6);
  w.world.prefs().set(keys::LevelUnlock, 1);
  w.frame();
  EXPECT_EQ(shownLocks(), 6);
}

TEST_F(LevelsScene, OtherMapsLeaveEveryLockInPlace) {
  w.world.prefs().set(keys::Map, 99);
  w.world.prefs().set(keys::LevelUnlock, 61);
  w.frame();
  EXPECT_EQ(shownLocks(), 10);
}

struct MapsScene : ::testing::Test {
  test::MenuWorld w;
  Maps* maps = nullptr;
  SceneObject* nonStopLock = nullptr;
  std::vector<std::pair<SceneObject*, SceneObject*>> marks;
  void SetUp() override {
    auto& screen = w.world.createObject("Screen");
    maps = &screen.add<Maps>();
    nonStopLock = &w.world.createObject("NonStopLock", &screen);
    maps->UnlockNonstopmode = Ref<SceneObject>(nonStopLock);
    // The order of these pairs must match toggleKeys in the marks test, which pairs marks and keys
    // by index.
    Ref<SceneObject>* pairs[][2] = {{&maps->Easycheck, &maps->Easycheck2},
                                    {&maps->Easyrobotcheck, &maps->Easyrobotcheck2},
                                    {&maps->Easygrannycheck, &maps->Easygrannycheck2},
                                    {&maps->Easyaliencheck, &maps->Easyaliencheck2}};
    for (auto& p : pairs) {
      SceneObject& on = w.world.createObject("on", &screen);
      SceneObject& off = w.world.createObject("off", &screen);
      *p[0] = Ref<SceneObject>(on);
      *p[1] = Ref<SceneObject>(off);
      marks.emplace_back(&on, &off);
    }
  }
};

TEST_F(MapsScene, NonStopOpensAtLevelSixtyAndTheUnlockIsCapped) {
  struct Case {
    int unlock;
    bool lockShown;
    int unlockAfter;
  };
  const Case cases[] = {{59, true, 59}, {60, false, 60}, {61, false, 61}, {70, false, 61}, {0, true, 0}};
  for (const auto& c : cases) {
    // The rows share one world, and an earlier row may have hidden the lock, so it is shown again
    // before each frame.
    nonStopLock->setActive(true);
    w.world.prefs().set(keys::LevelUnlock, c.unlock);
    w.frame();
    EXPECT_EQ(nonStopLock->activeSelf(), c.lockShown) << c.unlock;
    // The cap is written back to the saved value: 70 becomes 61, while 61 and lower values stay as
    // they are.
    EXPECT_EQ(w.world.prefs().get(keys::LevelUnlock), c.unlockAfter) << c.unlock;
  }
}

// Values such as 2 and -1 count as off. The row 1, 2, 1, 0 shows on, off, on, off, and the closing
// row of zeros checks that marks also go back.
TEST_F(MapsScene, MarksShowEachToggleOnOnlyForExactlyOne) {
  const char* toggleKeys[] = {keys::Easy, keys::Robot, keys::Granny, keys::Alien};
  // Values for "Easy", "Robot", "Granny", "Alien"; rows where the keys differ show that each pair of
  // marks follows its own key.
  const int rows[][4] = {{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}, {-1, -1, -1, -1}, {1, 0, 0, 0},
                         {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {1, 2, 1, 0},     {0, 0, 0, 0}};
  for (const auto& row : rows) {
    for (std::size_t t = 0; t < 4; ++t) w.world.prefs().set(toggleKeys[t], row[t]);
    w.frame();
    for (std::size_t t = 0; t < 4; ++t) {
      const bool on = row[t] == 1;
      EXPECT_EQ(marks[t].first->activeSelf(), on) << toggleKeys[t] << " = " << row[t];
      EXPECT_EQ(marks[t].second->activeSelf(), !on) << toggleKeys[t] << " = " << row[t];
    }
  }
}

}  // namespace
}  // namespace sd
