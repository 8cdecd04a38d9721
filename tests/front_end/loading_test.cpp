/*
 * Checks how saved keys choose the scene that follows the loading screen, and when it opens. The
 * dispatch tests call the table lookup directly with in-memory prefs. The scene tests load a small
 * "Loading" scene, advance game time past the two-second wait and read the active scene after one
 * more frame, since a requested load does not show at once.
 */
#include "front_end/loading.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/prefs.h"
#include "game_state/keys.h"
#include "menu_test_world.h"
#include "support/world_steps.h"

namespace sd {
namespace {

// One pair of key values with the scene expected from each of the two tables. The damaged flag is
// expected for the level table alone.
struct DispatchCase {
  int mapAssault;
  int exitMenu;
  const char* begin2;
  const char* original;
  bool damagedForBegin2;
};

TEST(LoadingDispatch, TablesTurnTheKeysIntoTheNextScene) {
  // The level table accepts 0 to 7 and the original table 0 to 17. So 12 is damaged for the first
  // but gives "ostburg" in the second, and 18 falls outside both. The last row shows that a bad
  // index is still reported when ExitMenu is 1.
  const DispatchCase cases[] = {
      {0, 0, "dust", "1943", false},
      {1, 0, "dust2", "backalley", false},
      {2, 0, "italy", "cbble", false},
      {3, 0, "neverdanger", "dust", false},
      {4, 0, "nuke", "dust2", false},
      {5, 0, "proB", "estate", false},
      {6, 0, "sunny", "havana", false},
      {7, 0, "train", "italy", false},
      {3, 1, "Menuselect", "Menuselect", false},
      {3, 2, "neverdanger", "dust", false},  // only exactly 1 goes back to the menus
      {3, -1, "neverdanger", "dust", false},
      {12, 0, "Menuselect", "ostburg", true},
      {17, 0, "Menuselect", "train", true},
      {18, 0, "Menuselect", "Menuselect", true},
      {-1, 0, "Menuselect", "Menuselect", true},
      {8, 1, "Menuselect", "Menuselect", true},
  };
  for (const auto& c : cases) {
    MemoryPrefs prefs;
    prefs.set(keys::MapAssault, c.mapAssault);
    prefs.set(keys::ExitMenu, c.exitMenu);
    bool damaged = false;
    EXPECT_STREQ(Loading::dispatch(Loading::levelScenes(), prefs, damaged), c.begin2)
        << "MapAssault " << c.mapAssault << ", ExitMenu " << c.exitMenu;
    // Has to come before the second dispatch, which is handed the same variable.
    EXPECT_EQ(damaged, c.damagedForBegin2) << c.mapAssault;
    EXPECT_STREQ(Loading::dispatch(Loading::originalScenes(), prefs, damaged), c.original)
        << "MapAssault " << c.mapAssault << ", ExitMenu " << c.exitMenu;
  }
}

// One index moves forward through the original table and never back, so a level scene that stood
// out of order would run it to the end. For example, "dust" is met at 3, "dust2" at 4 and "italy"
// at 7.
TEST(LoadingDispatch, TheLevelScenesStandInTheOriginalTableInTheSameOrder) {
  auto original = Loading::originalScenes();
  std::size_t at = 0;
  for (const char* scene : Loading::levelScenes()) {
    while (at < original.size() && std::string_view(original[at]) != scene) ++at;
    EXPECT_LT(at, original.size()) << scene;
  }
  EXPECT_EQ(original.size(), 18u);
}

struct LoadingScene : ::testing::Test {
  test::MenuWorld w;
  void SetUp() override {
    w.content.scene("Loading", R"({"objects":[{"name":"Loader","components":[{"type":"Loading"}]}]})");
  }
};

TEST_F(LoadingScene, OpensTheLevelSceneTwoSecondsAfterItStarts) {
  w.world.prefs().set(keys::MapAssault, 3);
  w.world.loadScene("Loading");
  w.frame();
  ASSERT_EQ(w.world.activeSceneName(), "Loading");
  // At 1.9 s the wait is not over; the later 0.1 s completes it.
  w.world.step(1.9f);
  w.frame();
  EXPECT_EQ(w.world.activeSceneName(), "Loading");
  w.world.step(0.1f);
  EXPECT_EQ(w.sceneAfterFrame(), "neverdanger");
}

// The wait counts game time: five seconds at scale zero add nothing, and two seconds at normal
// scale then finish it. MapAssault was not set, and the scene that opens is the one for index 0.
TEST_F(LoadingScene, WaitsForAPausedClock) {
  w.world.loadScene("Loading");
  w.frame();
  w.world.time().setTimeScale(0.f);
  w.world.step(5.f);
  w.frame();
  EXPECT_EQ(w.world.activeSceneName(), "Loading");
  w.world.time().setTimeScale(1.f);
  w.world.step(2.f);
  EXPECT_EQ(w.sceneAfterFrame(), "dust");
}

TEST_F(LoadingScene, DamagedMapAssaultGoesBackToTheMenusWithAWarning) {
  w.world.prefs().set(keys::MapAssault, 42);
  w.world.loadScene("Loading");
  w.frame();
  w.world.step(2.f);
  EXPECT_EQ(w.sceneAfterFrame(), "Menuselect");
  EXPECT_TRUE(w.world.log().contains("MapAssault 42"));
  EXPECT_EQ(w.world.prefs().get(keys::MapAssault), 42);  // nothing the player earned is rewritten
}

TEST_F(LoadingScene, ASceneThatIsNotShippedGoesBackToTheMenusWithAnError) {
  struct Case {
    const char* op;
    int mapAssault;
    const char* missing;
  };
  // "cbble" stands only in the original table; "nuke" in both.
  const std::vector<Case> cases = {{"Begin2original", 2, "cbble"}, {"Begin2", 4, "nuke"}};
  for (const Case& c : cases) {
    // A fresh world per case, because the case deletes a scene from its content.
    test::MenuWorld m;
    m.content.scene("Loading", R"({"objects":[{"name":"Loader","components":[{"type":"Loading"}]}]})");
    std::filesystem::remove(m.content.root() / "scenes" / (std::string(c.missing) + ".json"));
    m.world.prefs().set(keys::MapAssault, c.mapAssault);
    m.world.loadScene("Loading");
    m.frame();
    auto* loading = m.world.findComponent<Loading>();
    ASSERT_NE(loading, nullptr);
    // Stops the wait that began with the scene, so the operation called next is the only one to
    // choose a scene.
    loading->stopAllRoutines();
    test::callOp(*loading, c.op);
    EXPECT_EQ(m.sceneAfterFrame(), "Menuselect") << c.op;
    // The missing name must appear in quotes in exactly one error line, so the failure is reported
    // once and not repeated.
    EXPECT_EQ(test::logLinesAbout(m.world, LogLevel::Error, std::string("\"") + c.missing + "\""), 1) << c.op;
    EXPECT_EQ(m.world.prefs().get(keys::MapAssault), c.mapAssault) << c.op;
  }
}

TEST_F(LoadingScene, SilencesThePersistentMusic) {
  auto& music = w.world.createObject("music");
  // Without this the object would not outlive the scene load, and the loader would have no music
  // to silence.
  w.world.keepAcrossLoads(music);
  AudioSource& source = test::addAudioSource(music);
  w.world.loadScene("Loading");
  w.frame();
  EXPECT_FALSE(source.enabled());
  auto* loading = w.world.findComponent<Loading>();
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->music.get(), &music);
}

TEST_F(LoadingScene, DelayBeginNowDispatchesAgain) {
  w.world.prefs().set(keys::ExitMenu, 1);
  w.world.loadScene("Loading");
  w.frame();
  auto* loading = w.world.findComponent<Loading>();
  ASSERT_NE(loading, nullptr);
  // Cancels the first wait. The three seconds that follow exceed it, and staying in "Loading"
  // proves that nothing is still pending.
  loading->stopAllRoutines();
  w.world.step(3.f);
  w.frame();
  EXPECT_EQ(w.world.activeSceneName(), "Loading");
  // Starts a new two-second wait, after which the keys are read as usual: ExitMenu is 1, so the
  // menus open.
  test::callOp(*loading, "delaybeginnow");
  w.world.step(2.f);
  EXPECT_EQ(w.sceneAfterFrame(), "Menuselect");
}

}  // namespace
}  // namespace sd
