/*
 * Drives the panel that ends a level inside an opened level world, and checks what it does to the
 * stored keys, the player, the time scale, the panel texts and scene loading. A test opens the
 * level, activates the panel, then calls one of its exits or its ad method. The world's prefs are
 * the shared state: tests seed them, the panel writes them, and the expectations read them back.
 * Video results come from a fake service that holds the callback until the test runs it.
 */
#include "level/final.h"

#include <limits>

#include <gtest/gtest.h>

#include "game_state/keys.h"
#include "level/dinosaur_count.h"
#include "player/fps_player.h"
#include "support/level_world.h"

namespace sd {
namespace {

// The pointers are null until open has run, and they point into world, so they are no use once the
// object or its scene is gone.
struct EndScreen {
  World world;
  Final* win = nullptr;
  FPSPlayer* player = nullptr;
  void open(std::initializer_list<std::pair<const char*, int>> keys) {
    test::openLevel(world, keys);
    // The lookups come after two frames, so the tests start from a level that is already running.
    test::runFrames(world, 2);
    win = world.findPath("/Level/HUD/Win")->get<Final>();
    player = world.findPath("/Level/Player")->get<FPSPlayer>();
  }
  void openPanel() {
    win->object().setActive(true);
    world.step(test::kFrame);
  }
};

TEST(EndScreen, OpeningClosesTheLevelAndShowsPointsAndTime) {
  EndScreen e;
  e.open({{keys::SurvivalMode, 1}, {keys::Level, 2}});
  // 125.7 seconds is 2 minutes and 5.7 seconds; the fraction is dropped, not rounded, which gives
  // 02:05 below.
  e.world.findPath("/Level/HUD/Referee")->get<DinosaurCount>()->Timepositive = 125.7f;
  e.world.prefs().set(keys::GoldLevel, 420);
  EXPECT_FALSE(e.player->invulnerable);
  // No frame runs between this and the checks up to bulletTimeActive, so activation itself has to
  // do that work. Only the time scale is given a frame to change.
  e.win->object().setActive(true);
  EXPECT_EQ(e.world.prefs().get(keys::EndLevel), 1);
  EXPECT_TRUE(e.player->invulnerable);
  EXPECT_FALSE(e.world.findPath("/Level/HUD/PauseButton")->activeInHierarchy());
  EXPECT_EQ(e.win->Gold->text, "+ 420");
  EXPECT_EQ(e.win->TimeText->text, "02:05");
  EXPECT_TRUE(e.player->bulletTimeActive);
  e.world.step(test::kFrame);
  EXPECT_LT(e.world.time().timeScale(), 1.f);  // the slow motion has begun
}

TEST(EndScreen, ExitsWriteTheirKeysAndGoThroughLoading) {
  struct Case {
    const char* name;
    void (Final::*exit)();
    std::vector<std::pair<const char*, int>> before;
    // Just the listed keys are compared, so a row says nothing about the others. MapAssault goes
    // from 2 to 3 but from 7 back to 0, while a Level already at the int maximum stays there.
    std::vector<std::pair<const char*, int>> after;
    // Whether a scene load is pending right after the exit. NextLevel leaves none in the survival
    // and level mode rows, where it just moves the keys on.
    bool loads;
  } cases[] = {
      {"Retry",
       &Final::Retry,
       {{keys::Level, 4}, {keys::MapAssault, 2}},
       {{keys::EndLevel, 0}, {keys::Level, 4}, {keys::MapAssault, 2}},
       true},
      {"BackMenu from survival",
       &Final::BackMenu,
       {{keys::SurvivalMode, 1}, {keys::Easy1, 1}, {keys::Robot1, 1}, {keys::Granny1, 1}, {keys::Alien1, 1}},
       {{keys::ExitMenu, 1},
        {keys::EndLevel, 0},
        {keys::FREEMODE, 0},
        {keys::NonStopMode, 0},
        {keys::SurvivalMode, 0},
        {keys::Grannynumber, 0},
        {keys::Easy1, 0},
        {keys::Robot1, 0},
        {keys::Granny1, 0},
        {keys::Alien1, 1}},
       true},
      {"BackMenu from assault",
       &Final::BackMenu,
       {{keys::Assault, 1}, {keys::Map, 99}},
       {{keys::Assault, 1}, {keys::ExitMenu, 1}},
       true},
      {"NextLevel in assault wraps",
       &Final::NextLevel,
       {{keys::Assault, 1}, {keys::Map, 99}, {keys::MapAssault, 7}, {keys::Level, 3}},
       {{keys::MapAssault, 0}, {keys::Level, 4}},
       true},
      {"NextLevel in assault",
       &Final::NextLevel,
       {{keys::Assault, 1}, {keys::Map, 99}, {keys::MapAssault, 2}, {keys::Level, 3}},
       {{keys::MapAssault, 3}, {keys::Level, 4}},
       true},
      {"NextLevel in survival",
       &Final::NextLevel,
       {{keys::SurvivalMode, 1}, {keys::Level, 2}},
       {{keys::Grannyinitwave, 3}, {keys::Level, 3}, {keys::MapAssault, 0}},
       false},
      {"NextLevel at the top of the number range",
       &Final::NextLevel,
       {{keys::Assault, 1},
        {keys::Map, 99},
        {keys::MapAssault, std::numeric_limits<int>::max()},
        {keys::Level, std::numeric_limits<int>::max()}},
       {{keys::MapAssault, 0}, {keys::Level, std::numeric_limits<int>::max()}},
       true},
      {"NextLevel in level mode",
       &Final::NextLevel,
       {{keys::Level, 5}, {keys::MapAssault, 4}},
       {{keys::Level, 6}, {keys::MapAssault, 4}, {keys::FREEMODE, 0}},
       false},
  };
  for (const Case& c : cases) {
    EndScreen e;
    e.open({});
    // The keys go in after the level has opened with none set, so a row such as Map 99 affects the
    // panel and its exit, not how the scene was opened.
    for (const auto& [k, v] : c.before) e.world.prefs().set(k, v);
    e.openPanel();
    // Set after the panel opens, so the 0 expected after BackMenu from survival must come from the
    // exit and not from the opening.
    e.world.prefs().set(keys::Grannynumber, 3);  // grannies alive at the end
    // Any value other than 1 will do: it makes the check below prove that the exit restores normal
    // speed.
    e.world.time().setTimeScale(0.4f);
    (e.win->*c.exit)();
    EXPECT_EQ(e.world.time().timeScale(), 1.f) << c.name;
    for (const auto& [k, v] : c.after) EXPECT_EQ(e.world.prefs().get(k), v) << c.name << ": " << k;
    EXPECT_EQ(e.world.sceneLoadPending(), c.loads) << c.name;
  }
}

TEST(EndScreen, RetryAfterATimedWinReplaysTheLevelAndKeepsTheUnlock) {
  EndScreen e;
  e.open({{keys::Level, 4}, {keys::LevelUnlock, 4}, {keys::MapAssault, 0}});
  // Bringing GoldLevel up to Gold makes the next step win the level, so the panel opens by itself
  // here instead of through openPanel.
  e.world.prefs().set(keys::GoldLevel, e.world.prefs().get(keys::Gold));
  e.world.step(test::kFrame);
  ASSERT_TRUE(e.win->object().activeInHierarchy());
  EXPECT_EQ(e.world.prefs().get(keys::LevelUnlock), 5);
  e.win->Retry();
  test::runFrames(e.world, 3);
  EXPECT_EQ(e.world.activeSceneName(), "Loading");
  test::runFrames(e.world, 130);  // the dispatcher's two seconds
  ASSERT_EQ(e.world.activeSceneName(), "dust");
  EXPECT_EQ(e.world.prefs().get(keys::Level), 4);
  EXPECT_EQ(e.world.prefs().get(keys::LevelUnlock), 5);
  EXPECT_EQ(e.world.prefs().get(keys::EndLevel), 0);
  // The target of level 4, 200 x 4 + 500, so the replay asks for the same score even though level
  // 5 is now unlocked.
  EXPECT_EQ(e.world.prefs().get(keys::Gold), 1300);
}

TEST(EndScreen, WithoutARefereeTheTimeReadsZero) {
  EndScreen e;
  e.open({});
  e.world.findPath("/Level/HUD/Referee")->get<DinosaurCount>()->Timepositive = 75.f;
  // The referee object still holds 75 seconds, which would read 01:15, so 00:00 shows that the
  // panel takes the time through this pointer and copes with null.
  e.win->Dinocounter = nullptr;
  e.openPanel();
  EXPECT_EQ(e.win->TimeText->text, "00:00");
}

TEST(EndScreen, NextLevelButtonThenRetryLoadsTheNextLevel) {
  EndScreen e;
  e.open({{keys::Level, 5}});
  e.openPanel();
  auto* next = e.world.findPath("/Level/HUD/Win/Panel/Next")->get<Button>();
  // The click must do more than NextLevel, which in level mode moves Level from 5 to 6 but leaves
  // no load pending. Retry supplies the load and the cleared EndLevel, and keeps the new Level.
  next->click();
  EXPECT_EQ(e.world.prefs().get(keys::Level), 6);
  EXPECT_EQ(e.world.prefs().get(keys::EndLevel), 0);
  EXPECT_TRUE(e.world.sceneLoadPending());
}

TEST(EndScreen, DelaypubShowsTheFirstChild) {
  EndScreen e;
  e.open({});
  e.openPanel();
  SceneObject* first = e.win->object().child(0);
  // Hidden first so that delaypub has something to show; the panel must be open too, because
  // activeInHierarchy also depends on the parents.
  first->setActive(false);
  e.win->delaypub();
  EXPECT_TRUE(first->activeInHierarchy());
}

// Stands in for the video service without ever finishing on its own: show counts the call and
// keeps the callback, and the test picks the result and the moment.
class FakeVideos : public RewardedVideoService {
 public:
  bool ready = true;
  int shows = 0;
  std::function<void(ShowResult)> pending;
  bool isReady(std::string_view placement) const override { return ready && placement == "video"; }
  void show(std::string_view, std::function<void(ShowResult)> onResult) override {
    ++shows;
    pending = std::move(onResult);
  }
};

TEST(EndScreen, RewardedVideoLogsTheResultAndPaysNothing) {
  struct Case {
    ShowResult result;
    const char* message;
  } cases[] = {{ShowResult::Finished, "The ad was successfully shown."},
               {ShowResult::Skipped, "The ad was skipped before reaching the end."},
               {ShowResult::Failed, "The ad failed to be shown."}};
  for (const Case& c : cases) {
    EndScreen e;
    auto& ads = e.world.addService(std::make_unique<FakeVideos>());
    e.open({});
    e.openPanel();
    const int gold = e.world.prefs().get(keys::Gold);
    e.win->ShowRewardedAd();
    // Stops the test here if show was not called, because calling the empty pending function would
    // throw.
    ASSERT_EQ(ads.shows, 1);
    ads.pending(c.result);
    EXPECT_TRUE(e.world.log().contains(c.message));
    EXPECT_EQ(e.world.prefs().get(keys::Gold), gold);
  }
  EndScreen notReady;
  auto& ads = notReady.world.addService(std::make_unique<FakeVideos>());
  // With no video ready, ShowRewardedAd must not reach show at all.
  ads.ready = false;
  notReady.open({});
  notReady.win->ShowRewardedAd();
  EXPECT_EQ(ads.shows, 0);
}

TEST(EndScreen, ResultArrivingAfterTheSceneIsGoneIsOnlyLogged) {
  EndScreen e;
  auto& ads = e.world.addService(std::make_unique<FakeVideos>());
  e.open({});
  e.openPanel();
  e.win->ShowRewardedAd();
  e.world.destroy(e.win->object());
  e.world.step(test::kFrame);
  // The fake still owns the callback after the panel object was destroyed, so the callback has to
  // log without using that object.
  ads.pending(ShowResult::Finished);
  EXPECT_TRUE(e.world.log().contains("The ad was successfully shown."));
}

}  // namespace
}  // namespace sd
