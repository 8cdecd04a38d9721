#include "front_end/menu.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game_state/keys.h"
#include "menu_test_world.h"

namespace sd {
namespace {

using test::MenuWorld;

// googletest builds a new fixture for each test, so w starts there with its own preferences and an
// empty "Main" scene.
struct MenuFixture : ::testing::Test {
  MenuWorld w;
  Prefs& prefs() { return w.world.prefs(); }
  // A menu that has started, as in any menu scene.
  Menu& startedMenu() {
    // Adding the component does not start it; the frame that follows does. Keys set before this
    // call are what the start reads and may change, while keys set after it keep their values.
    auto& menu = w.world.createObject("Menu").add<Menu>();
    w.frame();
    return menu;
  }
};

// --- scene start
// --------------------------------------------------------------------------------------------

struct StartCase {
  // A key missing from before is not written at all, which differs from storing 0. A key missing
  // from after is simply not checked.
  const char* name;
  std::map<std::string, int> before;
  std::map<std::string, int> after;
};

TEST_F(MenuFixture, SceneStartCapsTheUnlockAndSetsUpAFirstRun) {
  // The cap is 61: a stored 75 comes back as 61, and 61 stays. The first-run reset depends on
  // "FirstRun" and not on the unlock being 0, so a stored 0 survives a later run. With no
  // "FirstRun", 75 ends at 1, since the reset writes 1 whatever was stored.
  const StartCase cases[] = {
      {"fresh install", {}, {{"FirstRun", 1}, {"LevelUnlock", 1}, {"Easy", 0}}},
      {"first run clears a stored Easy", {{"Easy", 1}}, {{"FirstRun", 1}, {"Easy", 0}}},
      {"unlock above the cap", {{"FirstRun", 1}, {"LevelUnlock", 75}}, {{"LevelUnlock", 61}}},
      {"unlock at the cap", {{"FirstRun", 1}, {"LevelUnlock", 61}}, {{"LevelUnlock", 61}}},
      {"zero unlock after the first run stays", {{"FirstRun", 1}, {"LevelUnlock", 0}}, {{"LevelUnlock", 0}}},
      {"later run keeps Easy", {{"FirstRun", 1}, {"Easy", 1}}, {{"Easy", 1}}},
      {"capped before the first-run reset", {{"LevelUnlock", 75}}, {{"LevelUnlock", 1}}},
  };
  for (const auto& c : cases) {
    // The start acts on what is already stored, so the row's keys have to be in place before the
    // frame runs.
    MenuWorld fresh;
    for (const auto& [k, v] : c.before) fresh.world.prefs().set(k, v);
    fresh.world.createObject("Menu").add<Menu>();
    fresh.frame();
    for (const auto& [k, v] : c.after) EXPECT_EQ(fresh.world.prefs().get(k), v) << c.name << ": " << k;
  }
}

TEST_F(MenuFixture, SceneStartEndsTheRunButKeepsChoicesAndToggles) {
  // These keys describe the run that has just ended and go back to 0. Note the pairs: "Easy1",
  // "Robot1", "Granny1" and "Alien1" are cleared, while their namesakes without the 1 are player
  // toggles and are kept.
  const char* runKeys[] = {keys::EndLevel,     keys::FREEMODE, keys::NonStopMode, keys::SurvivalMode,
                           keys::Grannynumber, keys::Easy1,    keys::Robot1,      keys::Granny1,
                           keys::Alien1,       keys::Assault};
  const char* keptKeys[] = {keys::Map,         keys::Level,    keys::MapAssault,  keys::ExitMenu,
                            keys::EasyMODE,    keys::HardMODE, keys::ExtremeMODE, keys::Easy,
                            keys::Robot,       keys::Granny,   keys::Alien,       keys::Gold,
                            keys::LevelUnlock, keys::Weapon,   keys::Weapon2,     keys::MusicTrack};
  // Without this the start would take the first-run path and write "LevelUnlock" 1 and "Easy" 0,
  // and both keys are in the kept list.
  prefs().set(keys::FirstRun, 1);
  for (const char* k : runKeys) prefs().set(k, 1);
  // The value 3 differs from the 0 and 1 that the start writes, so a stray write would show. It is
  // also below the unlock cap of 61, which therefore leaves it alone.
  for (const char* k : keptKeys) prefs().set(k, 3);
  startedMenu();
  for (const char* k : runKeys) EXPECT_EQ(prefs().get(k), 0) << k;
  for (const char* k : keptKeys) EXPECT_EQ(prefs().get(k), 3) << k;
}

TEST_F(MenuFixture, SceneStartSwitchesThePersistentMusicBackOn) {
  // The object has to exist before the menu's first frame, because that is when the menu picks it
  // up.
  auto& musicObject = w.world.createObject("music");
  AudioSource& source = test::addAudioSource(musicObject);
  // Switched off first, so that the check at the end proves the menu switched it on.
  source.setEnabled(false);
  Menu& menu = startedMenu();
  EXPECT_EQ(menu.music.get(), &musicObject);
  EXPECT_TRUE(source.enabled());
}

// The "FirstRun" check shows that the start still does its other work when there is no music
// object to find.
TEST_F(MenuFixture, SceneStartWithoutMusicChangesNothingElse) {
  Menu& menu = startedMenu();
  EXPECT_TRUE(menu.music.empty());
  EXPECT_EQ(prefs().get(keys::FirstRun), 1);
}

// --- buttons
// ------------------------------------------------------------------------------------------------

struct ButtonCase {
  // writes holds the values expected after the press. Some entries are there to show that a key
  // was left alone, such as "MapAssault" 5 on the assault maps.
  const char* op;
  std::map<std::string, int> writes;
  const char* scene;  // the scene then opened; "Main" means none was asked for
};

TEST_F(MenuFixture, EachButtonWritesItsChoiceAndOpensItsScene) {
  // Shared by the three assault difficulty buttons. Map 99 lies outside the level maps 0 to 5, so
  // "BackLevels" has no grid to open for it.
  const std::map<std::string, int> assault = {
      {"Easy1", 0},    {"Robot1", 0},      {"Granny1", 0},      {"Alien1", 0},       {"Robot", 0},
      {"Easy", 0},     {"Granny", 0},      {"Alien", 0},        {"MapAssault", 0},   {"EndLevel", 0},
      {"FREEMODE", 0}, {"NonStopMode", 0}, {"SurvivalMode", 0}, {"Grannynumber", 0}, {"Level", 1},
      {"ExitMenu", 0}, {"Map", 99},        {"Assault", 1}};
  // Works on a copy of the base map, so one row's difficulty flags do not show up in the next row.
  auto withDifficulty = [&](int easy, int hard, int extreme) {
    auto m = assault;
    m["EasyMODE"] = easy;
    m["HardMODE"] = hard;
    m["ExtremeMODE"] = extreme;
    return m;
  };
  // The "NonStop" and "aSurvivalMode" rows do not list "Map", because those buttons draw it at
  // random; the next test counts the draws.
  const ButtonCase cases[] = {
      {"House", {{"EndLevel", 0}, {"ExitMenu", 0}, {"Map", 0}}, "Levels"},
      {"Office", {{"EndLevel", 0}, {"ExitMenu", 0}, {"Map", 1}}, "Level2"},
      {"Supermarket", {{"EndLevel", 0}, {"ExitMenu", 0}, {"Map", 2}}, "Level3"},
      {"PizzaHouse", {{"EndLevel", 0}, {"ExitMenu", 0}, {"Map", 3}}, "Level4"},
      {"aMuseum", {{"EndLevel", 0}, {"ExitMenu", 0}, {"Map", 4}}, "Level5"},
      {"aUrbancity", {{"EndLevel", 0}, {"ExitMenu", 0}, {"Map", 5}}, "Level6"},
      // Assault maps keep the previous run's "MapAssault" and difficulty (preset to 5 and 1 below).
      {"aBunker",
       {{"Level", 1},
        {"EndLevel", 0},
        {"ExitMenu", 0},
        {"Assault", 1},
        {"Map", 6},
        {"MapAssault", 5},
        {"EasyMODE", 7},
        {"HardMODE", 1},
        {"ExtremeMODE", 7}},
       "Loading"},
      {"aCementery",
       {{"Level", 1},
        {"Assault", 1},
        {"Map", 7},
        {"MapAssault", 5},
        {"EasyMODE", 7},
        {"HardMODE", 1},
        {"ExtremeMODE", 7}},
       "Loading"},
      {"aSpace",
       {{"Level", 1},
        {"Assault", 1},
        {"Map", 8},
        {"MapAssault", 5},
        {"EasyMODE", 7},
        {"HardMODE", 1},
        {"ExtremeMODE", 7}},
       "Loading"},
      {"aMenuAssaultEASY", withDifficulty(1, 0, 0), "Loading"},
      {"aMenuAssaultHARD", withDifficulty(0, 1, 0), "Loading"},
      {"aMenuAssaultEXTREME", withDifficulty(0, 0, 1), "Loading"},
      {"NonStop", {{"Level", 1}, {"ExitMenu", 0}, {"EndLevel", 0}, {"NonStopMode", 1}}, "Loading"},
      {"aSurvivalMode",
       {{"Level", 1},
        {"ExitMenu", 0},
        {"EndLevel", 0},
        {"SurvivalMode", 1},
        {"Easy1", 1},
        {"Robot1", 1},
        {"Granny1", 1},
        {"Alien1", 1}},
       "Loading"},
      {"aMenuNormal", {}, "Menu"},
      {"Menu1", {}, "Menuselect"},
      {"BackMap", {}, "Menu"},
      {"BackMain", {}, "Main"},
      {"aRatenormal", {}, "Main"},
  };
  for (const auto& c : cases) {
    MenuWorld fresh;
    Prefs& p = fresh.world.prefs();
    // A run in progress, so that every write shows.
    for (const char* k : {"Level", "EndLevel", "ExitMenu", "Map", "Easy", "Robot", "Granny", "Alien",
                          "FREEMODE", "NonStopMode", "SurvivalMode", "Grannynumber", "Easy1", "Robot1",
                          "Granny1", "Alien1", "Assault", "EasyMODE", "ExtremeMODE"})
      p.set(k, 7);
    // These two differ from the 7 used above so that the assault rows can tell a kept value from a
    // written one. "HardMODE" 1 must survive "aBunker" but turn to 0 under "aMenuAssaultEASY".
    p.set("MapAssault", 5);
    p.set("HardMODE", 1);
    auto& menu = fresh.world.createObject("Menu").add<Menu>();
    // Pressed before the first frame, so the menu's start has not cleared any of the preset run
    // keys yet.
    test::callOp(menu, c.op);
    // Has to be asked before the frame that carries out the load. It is also what separates
    // "BackMain", which requests "Main", from "aRatenormal", which requests nothing: both rows end
    // in "Main".
    EXPECT_EQ(fresh.world.sceneLoadPending(), std::string(c.op) != "aRatenormal") << c.op;
    const std::string scene = fresh.sceneAfterFrame();
    EXPECT_EQ(scene, c.scene) << c.op;
    for (const auto& [k, v] : c.writes) EXPECT_EQ(p.get(k), v) << c.op << ": " << k;
  }
}

TEST_F(MenuFixture, RandomMapsAreTheSixLevelMapsAboutEvenly) {
  Menu& menu = startedMenu();
  for (const char* op : {"NonStop", "aSurvivalMode"}) {
    int counts[6] = {};
    const int presses = 6000;
    // No frame runs between presses, so the requested loads stay pending and the same menu can be
    // pressed thousands of times.
    for (int i = 0; i < presses; ++i) {
      test::callOp(menu, op);
      const int map = prefs().get(keys::Map);
      // These are assertions and not expectations because map is used as an index right after; a
      // value outside 0 to 5 would write past counts.
      ASSERT_GE(map, 0) << op;
      ASSERT_LE(map, 5) << op;
      ++counts[map];
    }
    // Of 6000 presses each map should get about 1000, give or take 200. Chance alone spreads a
    // count by roughly 29, so an even draw practically never fails here.
    for (int m = 0; m < 6; ++m) EXPECT_NEAR(counts[m], presses / 6, presses / 30) << op << " map " << m;
  }
}

// The rule is that a stored 1 becomes 0 and any other value becomes 1. So 2 and -5 both go 1, 0, 1
// over three presses, just like a key that was never written.
TEST_F(MenuFixture, TogglesTurnExactlyOneOffAndAnythingElseOn) {
  struct Case {
    const char* op;
    const char* key;
  };
  const Case toggles[] = {
      {"EasyMode", "Easy"}, {"aGrannyMode", "Granny"}, {"aAlienMode", "Alien"}, {"aRobotMode", "Robot"}};
  struct Start {
    int value;  // -1: never written
    int afterPresses[3];
  };
  const Start starts[] = {{-1, {1, 0, 1}}, {0, {1, 0, 1}}, {1, {0, 1, 0}}, {2, {1, 0, 1}}, {-5, {1, 0, 1}}};
  for (const auto& t : toggles)
    for (const auto& s : starts) {
      MenuWorld fresh;
      // Since -1 stands for a missing key, the row leaves the key unwritten, and -1 itself is not
      // tried as a stored value.
      if (s.value != -1) fresh.world.prefs().set(t.key, s.value);
      // No frame runs before the presses. A first-run start would clear a stored "Easy", and the
      // row starting from 1 would then give 1 instead of 0 on its first press.
      auto& menu = fresh.world.createObject("Menu").add<Menu>();
      for (int press = 0; press < 3; ++press) {
        test::callOp(menu, t.op);
        EXPECT_EQ(fresh.world.prefs().get(t.key), s.afterPresses[press]) << t.op << " from " << s.value;
      }
      EXPECT_FALSE(fresh.world.sceneLoadPending()) << t.op;
    }
}

TEST_F(MenuFixture, BackLevelsOpensTheGridOfTheStoredMapOnly) {
  // Maps 0 to 5 each have a level grid. The assault values 6, 7, 8 and 99, and a negative one,
  // leave the player on "Main".
  const std::pair<int, const char*> cases[] = {{0, "Levels"}, {1, "Level2"}, {2, "Level3"}, {3, "Level4"},
                                               {4, "Level5"}, {5, "Level6"}, {6, "Main"},   {7, "Main"},
                                               {8, "Main"},   {99, "Main"},  {-1, "Main"}};
  for (const auto& [map, scene] : cases) {
    MenuWorld fresh;
    fresh.world.prefs().set(keys::Map, map);
    auto& menu = fresh.world.createObject("Menu").add<Menu>();
    test::callOp(menu, "BackLevels");
    EXPECT_EQ(fresh.sceneAfterFrame(), scene) << "Map " << map;
  }
}

TEST_F(MenuFixture, EveryLevelButtonStoresItsLevelAndOnlyTheTenthsAreFreePlay) {
  for (int level = 1; level <= 60; ++level) {
    MenuWorld fresh;
    Prefs& p = fresh.world.prefs();
    p.set(keys::FREEMODE, 0);
    // Map and "ExitMenu" get nonzero values so that a button resetting them to 0 would be noticed.
    p.set(keys::Map, 3);
    p.set(keys::ExitMenu, 1);
    auto& menu = fresh.world.createObject("Menu").add<Menu>();
    char name[16];
    // The operation names are padded to two digits, so level 2 is "Level02". The unpadded "Level2"
    // is a scene, the grid of map 1.
    std::snprintf(name, sizeof name, "Level%02d", level);
    test::callOp(menu, name);
    EXPECT_EQ(p.get(keys::Level), level) << name;
    // Levels 10, 20, 30, 40, 50 and 60 set the flag; level 11, for example, leaves it at 0.
    EXPECT_EQ(p.get(keys::FREEMODE), level % 10 == 0 ? 1 : 0) << name;
    // Map and "ExitMenu" stay as the map button or the previous run left them.
    EXPECT_EQ(p.get(keys::Map), 3) << name;
    EXPECT_EQ(p.get(keys::ExitMenu), 1) << name;
    EXPECT_EQ(fresh.sceneAfterFrame(), "Loading") << name;
  }
}

// --- rewarded video
// -------------------------------------------------------------------------------------------

// Answers every show at once with a chosen result.
class AnsweringVideo final : public RewardedVideoService {
 public:
  bool ready = true;
  ShowResult answer = ShowResult::Finished;
  int shows = 0;
  std::string lastPlacement;
  // Notes the placement even when the answer is no, so a test can see that readiness was asked
  // although nothing was shown. The method is const, which is why lastAsked is mutable.
  bool isReady(std::string_view placement) const override {
    lastAsked = placement;
    return ready;
  }
  void show(std::string_view placement, std::function<void(ShowResult)> onResult) override {
    ++shows;
    lastPlacement = placement;
    // The callback runs inside show, so any payout or log line is in place when the button call
    // returns and the tests need no extra frame.
    onResult(answer);
  }
  mutable std::string lastAsked;
};

TEST_F(MenuFixture, GoldVideoPaysOnlyAFinishedVideo) {
  struct Case {
    bool ready;
    ShowResult answer;
    int goldAfter;
    const char* logged;  // nullptr: nothing is logged
    LogLevel level;
  };
  // A finished video pays 1000, taking 250 to 1250. The last row would answer Finished if it were
  // shown, so its unchanged gold proves that a video that is not ready is never started.
  const Case cases[] = {
      {true, ShowResult::Finished, 1250, "The ad was successfully shown.", LogLevel::Info},
      {true, ShowResult::Skipped, 250, "The ad was skipped before reaching the end.", LogLevel::Info},
      {true, ShowResult::Failed, 250, "The ad failed to be shown.", LogLevel::Error},
      {false, ShowResult::Finished, 250, nullptr, LogLevel::Info},
  };
  for (const auto& c : cases) {
    MenuWorld fresh;
    auto& video = fresh.world.addService(std::make_unique<AnsweringVideo>());
    video.ready = c.ready;
    video.answer = c.answer;
    fresh.world.prefs().set(keys::Gold, 250);
    auto& menu = fresh.world.createObject("Menu").add<Menu>();
    // Counted just before the press, so lines logged while setting up the world do not matter.
    const std::size_t linesBefore = fresh.world.log().lines().size();
    test::callOp(menu, "ShowRewardedAdGold");
    EXPECT_EQ(fresh.world.prefs().get(keys::Gold), c.goldAfter);
    EXPECT_EQ(video.lastAsked, "video");
    const auto& lines = fresh.world.log().lines();
    if (!c.logged) {
      EXPECT_EQ(video.shows, 0);
      EXPECT_EQ(lines.size(), linesBefore);
    } else {
      EXPECT_EQ(video.lastPlacement, "video");
      // Stops the test here if no line was added, since the checks below read the last line.
      ASSERT_EQ(lines.size(), linesBefore + 1);
      EXPECT_EQ(lines.back().text, c.logged);
      EXPECT_EQ(lines.back().level, c.level);
    }
  }
}

TEST_F(MenuFixture, GoldVideosAddUpAndSaturateInsteadOfWrapping) {
  auto& video = w.world.addService(std::make_unique<AnsweringVideo>());
  prefs().set(keys::Gold, 250);
  auto& menu = w.world.createObject("Menu").add<Menu>();
  test::callOp(menu, "ShowRewardedAdGold");
  test::callOp(menu, "ShowRewardedAdGold");
  EXPECT_EQ(prefs().get(keys::Gold), 2250);
  EXPECT_EQ(video.shows, 2);
  // 2147483000 + 1000 would pass the largest 32-bit int, 2147483647, by 353. The total must stop
  // at that limit instead of turning negative.
  prefs().set(keys::Gold, 2147483000);
  test::callOp(menu, "ShowRewardedAdGold");
  EXPECT_EQ(prefs().get(keys::Gold), 2147483647);
}

TEST_F(MenuFixture, PlainVideoNeverChangesAKey) {
  auto& video = w.world.addService(std::make_unique<AnsweringVideo>());
  Menu& menu = startedMenu();
  for (ShowResult r : {ShowResult::Finished, ShowResult::Skipped, ShowResult::Failed}) {
    video.answer = r;
    // Comparing full snapshots catches a key that was added or removed as well as one whose value
    // changed, and not just gold.
    std::map<std::string, int> before;
    prefs().forEach([&](const std::string& k, int v) { before[k] = v; });
    test::callOp(menu, "ShowRewardedAd");
    std::map<std::string, int> after;
    prefs().forEach([&](const std::string& k, int v) { after[k] = v; });
    EXPECT_EQ(before, after);
  }
  EXPECT_EQ(video.shows, 3);
}

// No video service is registered in this world, so both buttons have to cope with finding none.
TEST_F(MenuFixture, ShowsWithoutAnyVideoServiceDoNothing) {
  Menu& menu = startedMenu();
  prefs().set(keys::Gold, 5);
  test::callOp(menu, "ShowRewardedAdGold");
  test::callOp(menu, "ShowRewardedAd");
  EXPECT_EQ(prefs().get(keys::Gold), 5);
}

TEST_F(MenuFixture, DelayedStartShowsTheVideoAfterOneSecondAndLoadsAfterTwo) {
  auto& video = w.world.addService(std::make_unique<AnsweringVideo>());
  // A skipped video must not hold up the level: the load follows whatever the answer was.
  video.answer = ShowResult::Skipped;
  Menu& menu = startedMenu();
  test::callOp(menu, "delaypub");
  // The button just starts a routine, which has its own name; the waiting happens there over the
  // following steps.
  EXPECT_TRUE(menu.routineRunning("delaypubNow"));
  // 0.9 s is short of the first wait and 1.1 s is past it. After that, 0.85 s is short of the
  // second wait and 1.05 s is past it.
  w.world.step(0.9f);
  EXPECT_EQ(video.shows, 0);
  w.world.step(0.2f);
  EXPECT_EQ(video.shows, 1);
  EXPECT_EQ(w.world.activeSceneName(), "Main");
  // The second second runs from the moment the video was asked for.
  w.world.step(0.85f);
  EXPECT_FALSE(w.world.sceneLoadPending());
  w.world.step(0.2f);
  EXPECT_EQ(w.sceneAfterFrame(), "Loading");
}

TEST_F(MenuFixture, DelayedStartIsDroppedWhenAnotherButtonLoadsFirst) {
  auto& video = w.world.addService(std::make_unique<AnsweringVideo>());
  Menu& menu = startedMenu();
  test::callOp(menu, "delaypub");
  // This load replaces the scene that the menu and its waiting routine belong to.
  test::callOp(menu, "Menu1");
  w.frame();
  EXPECT_EQ(w.world.activeSceneName(), "Menuselect");
  // 3 s is longer than both waits together, so a routine that had survived would have shown the
  // video and moved on to "Loading" by now.
  w.world.step(3.f);
  EXPECT_EQ(w.world.activeSceneName(), "Menuselect");
  EXPECT_EQ(video.shows, 0);
}

}  // namespace
}  // namespace sd
