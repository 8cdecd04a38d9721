/*
 * Runs the pause menu inside the real "dust" level instead of a made-up scene, so the object paths
 * used here must match that level's content. PausedLevel loads the level, lets it run one frame
 * and looks up the menu and the player. The tests then pause through the HUD button, call the
 * menu's methods directly and read the results from the time scale, the player's flag, the stored
 * keys and the visible panels.
 */
#include "front_end/menugraphicspause.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "engine/content_library.h"
#include "engine/ui/ui_elements.h"
#include "engine/world.h"
#include "game_state/keys.h"
#include "player/fps_player.h"

namespace sd {
namespace {

constexpr float kFrame = 1.f / 60.f;

// The pointers refer to objects of the loaded scene and do not outlive it. A test that reloads the
// level has to look things up by path again.
struct PausedLevel {
  World world;
  Menugraphicspause* menu = nullptr;
  FPSPlayer* player = nullptr;
  SceneObject* pause = nullptr;

  explicit PausedLevel(int survival = 0) {
    // Stored before the load so that the level already starts in the chosen mode.
    world.prefs().set(keys::SurvivalMode, survival);
    world.content().setRoot(SMASHDOWN_SOURCE_CONTENT);
    EXPECT_TRUE(world.loadSceneNow("dust"));
    // One frame lets the level's components start before a test touches them.
    world.step(kFrame);
    pause = world.findPath("/Level/HUD/Pause");
    menu = pause->get<Menugraphicspause>();
    player = world.findPath("/Level/Player")->get<FPSPlayer>();
  }
  // What the HUD's pause button does: switch the menu on, then pause.
  void pressPause() { world.findPath("/Level/HUD/PauseButton")->get<Button>()->click(); }
  // Takes the parents into account: a panel that is switched on under a hidden Pause object counts
  // as hidden.
  bool active(const char* path) { return world.findPath(path)->activeInHierarchy(); }
};

TEST(PauseMenu, PauseThenContinue) {
  PausedLevel l;
  l.pause->child(0)->setActive(false);  // the panel shows only through the pause itself
  EXPECT_TRUE(l.player->invulnerable);
  l.pressPause();
  EXPECT_EQ(l.world.time().timeScale(), 0.f);
  EXPECT_TRUE(l.active("/Level/HUD/Pause/Panel"));
  EXPECT_TRUE(l.player->invulnerable) << "a timed level stays harmless through a pause";
  const double gameTime = l.world.time().time();
  for (int i = 0; i < 10; ++i) l.world.step(kFrame);
  // Exact equality holds because at time scale 0 each step adds nothing to the game time.
  EXPECT_EQ(l.world.time().time(), gameTime);
  l.menu->Continue();
  EXPECT_EQ(l.world.time().timeScale(), 1.f);
  EXPECT_FALSE(l.active("/Level/HUD/Pause"));
  // Pausing a second time shows that Continue leaves the menu in a state from which it can open
  // again.
  l.pressPause();
  EXPECT_TRUE(l.active("/Level/HUD/Pause/Panel"));
}

TEST(PauseMenu, APauseNeverMakesMortalWhomTheModeOrTheEndScreenMadeInvulnerable) {
  // In each row the flag is the same before, during and after the pause. A pause that simply set
  // it and then cleared it would fail the timed, free and end-screen rows, where the player was
  // invulnerable already.
  struct Case {
    const char* what;
    int survival, assault, freeMode, endLevel;
    bool invulnerableBefore;
    bool invulnerableAfter;
  } cases[] = {
      {"timed", 0, 0, 0, 0, true, true},
      {"free", 0, 0, 1, 0, true, true},
      {"survival in play", 1, 0, 0, 0, false, false},
      {"assault in play", 0, 1, 0, 0, false, false},
      {"survival after the end screen", 1, 0, 0, 1, true, true},
      {"assault after the end screen", 0, 1, 0, 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PausedLevel l(c.survival);
    // These keys are set after the level has started and the flag is forced by hand, so a row
    // describes the moment of the pause and not how the level got there.
    l.world.prefs().set(keys::Assault, c.assault);
    l.world.prefs().set(keys::FREEMODE, c.freeMode);
    l.world.prefs().set(keys::EndLevel, c.endLevel);
    l.player->invulnerable = c.invulnerableBefore;
    l.pressPause();
    EXPECT_EQ(l.world.time().timeScale(), 0.f);
    EXPECT_EQ(l.player->invulnerable, c.invulnerableAfter);
    l.menu->Continue();
    EXPECT_EQ(l.player->invulnerable, c.invulnerableAfter) << "and after the pause";
  }
}

TEST(PauseMenu, SureAndNoSwapPanelsWithoutTouchingKeysOrTime) {
  PausedLevel l;
  l.pressPause();
  // Read after the pause, so the later comparison covers Sure and No alone.
  const int exitMenu = l.world.prefs().get(keys::ExitMenu);
  l.menu->Sure();
  EXPECT_TRUE(l.active("/Level/HUD/Pause/Panel/NoBack"));
  EXPECT_FALSE(l.active("/Level/HUD/Pause/Panel/Main"));
  l.menu->No();
  EXPECT_FALSE(l.active("/Level/HUD/Pause/Panel/NoBack"));
  EXPECT_TRUE(l.active("/Level/HUD/Pause/Panel/Main"));
  EXPECT_EQ(l.world.time().timeScale(), 0.f);
  EXPECT_EQ(l.world.prefs().get(keys::ExitMenu), exitMenu);
  EXPECT_FALSE(l.world.sceneLoadPending());
}

TEST(PauseMenu, YesLeavesForTheMenusThroughLoading) {
  PausedLevel l(1);
  l.world.prefs().set(keys::FREEMODE, 1);
  l.world.prefs().set(keys::NonStopMode, 1);
  l.pressPause();
  l.menu->Sure();
  // Yes has to restore the time scale as well as clear the mode keys, since the pause stopped the
  // world's clock and the next scene runs on that same clock.
  l.menu->Yes();
  EXPECT_EQ(l.world.time().timeScale(), 1.f);
  EXPECT_EQ(l.world.prefs().get(keys::ExitMenu), 1);
  EXPECT_EQ(l.world.prefs().get(keys::FREEMODE), 0);
  EXPECT_EQ(l.world.prefs().get(keys::NonStopMode), 0);
  EXPECT_EQ(l.world.prefs().get(keys::SurvivalMode), 0);
  EXPECT_TRUE(l.world.sceneLoadPending());
}

TEST(PauseMenu, RestartWhilePausedReloadsTheSameLevelRunning) {
  // Reset and delayreset are two ways to the same result, so both go through the same checks.
  for (bool viaDelayreset : {false, true}) {
    PausedLevel l;
    l.world.prefs().set(keys::Level, 3);
    l.pressPause();
    if (viaDelayreset)
      l.menu->delayreset();
    else
      l.menu->Reset();
    // Checked before the step, so it is the restart call itself that restores the time and not the
    // newly loaded level.
    EXPECT_EQ(l.world.time().timeScale(), 1.f);
    l.world.step(kFrame);
    // The name alone would also match if nothing had been reloaded. The hidden Pause object in the
    // next check is what shows that the level is new.
    EXPECT_EQ(l.world.activeSceneName(), "dust");
    EXPECT_FALSE(l.world.findPath("/Level/HUD/Pause")->activeInHierarchy());  // a fresh level
    EXPECT_EQ(l.world.prefs().get(keys::Level), 3);
  }
}

TEST(PauseMenu, QualityPresetsAndTheirMarks) {
  PausedLevel l;
  l.pressPause();
  struct Case {
    void (Menugraphicspause::*preset)();
    // High, Low, Medium gives the levels 2, 0, 1, so each call after the first has to change the
    // level.
    int level;
  } cases[] = {{&Menugraphicspause::High, 2}, {&Menugraphicspause::Low, 0}, {&Menugraphicspause::Medium, 1}};
  // Ordered by quality level, so that the index of a mark equals the level it stands for.
  const char* marks[] = {"/Level/HUD/Pause/Panel/Main/Low/Check", "/Level/HUD/Pause/Panel/Main/Medium/Check",
                         "/Level/HUD/Pause/Panel/Main/High/Check"};
  for (const Case& c : cases) {
    (l.menu->*c.preset)();
    // The quality itself changes at once, without waiting for a frame.
    EXPECT_EQ(l.world.quality().level(), c.level);
    l.world.step(kFrame);  // the marks follow one frame later
    EXPECT_EQ(l.menu->qualitylevel, c.level);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(l.active(marks[i]), i == c.level) << "preset " << c.level << " mark " << i;
  }
  l.menu->Exit();
  EXPECT_TRUE(l.world.quitRequested());
}

// Keeps the callback instead of answering, so the test decides when the video ends and with what
// result.
class FakeVideos : public RewardedVideoService {
 public:
  std::function<void(ShowResult)> pending;
  bool isReady(std::string_view placement) const override { return placement == "video"; }
  void show(std::string_view, std::function<void(ShowResult)> onResult) override {
    pending = std::move(onResult);
  }
};

TEST(PauseMenu, RewardedVideoOnlyLogs) {
  PausedLevel l;
  auto& ads = l.world.addService(std::make_unique<FakeVideos>());
  const int gold = l.world.prefs().get(keys::Gold);
  l.menu->ShowRewardedAd();
  // Calling an empty std::function throws, so the test stops here if the menu never asked for a
  // video.
  ASSERT_TRUE(ads.pending);
  ads.pending(ShowResult::Skipped);
  EXPECT_TRUE(l.world.log().contains("The ad was skipped before reaching the end."));
  EXPECT_EQ(l.world.prefs().get(keys::Gold), gold);
}

}  // namespace
}  // namespace sd
