/*
 * Checks the local rewarded video in both of its modes: scripted, which answers with a result set
 * beforehand, and visible, which shows a panel with a countdown and a close button. The cases pass
 * show() a callback that collects results, then step the world or press the panel and look at how
 * many answers came and which. Scripted answers arrive during a later step, never inside show()
 * itself, and a request is answered once.
 */
#include "ads/local_rewarded_video.h"

#include <gtest/gtest.h>

#include "ads/rewarded_video_panel.h"
#include "engine/scene_object.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_elements.h"
#include "engine/world.h"

namespace sd {
namespace {

struct Recorder {
  std::vector<ShowResult> results;
  std::function<void(ShowResult)> callback() {
    // The callback keeps a pointer to this Recorder, so the Recorder must stay alive and in place
    // until the answer has come.
    return [this](ShowResult r) { results.push_back(r); };
  }
};

TEST(ScriptedVideo, AnswersOnTheFrameAfterTheShowRequest) {
  struct Case {
    bool ready;
    ShowResult next;
    ShowResult answered;
  };
  // The last case shows that readiness outranks the chosen result: a video that is not ready
  // answers Failed although Finished was set.
  const Case cases[] = {{true, ShowResult::Finished, ShowResult::Finished},
                        {true, ShowResult::Skipped, ShowResult::Skipped},
                        {true, ShowResult::Failed, ShowResult::Failed},
                        {false, ShowResult::Finished, ShowResult::Failed}};
  for (const auto& c : cases) {
    World world;
    auto& video = world.addService(
        std::make_unique<LocalRewardedVideo>(world, LocalRewardedVideo::Mode::Scripted, 5.f));
    EXPECT_TRUE(video.isReady("video"));  // ready and finished unless told otherwise
    EXPECT_EQ(video.nextResult(), ShowResult::Finished);
    video.setReady(c.ready);
    video.setNextResult(c.next);
    EXPECT_EQ(video.isReady("video"), c.ready);
    world.step(1.f / 60.f);
    Recorder r;
    video.show("video", r.callback());
    EXPECT_TRUE(r.results.empty());
    world.step(1.f / 60.f);
    ASSERT_EQ(r.results.size(), 1u);
    EXPECT_EQ(r.results[0], c.answered);
    world.step(1.f / 60.f);
    EXPECT_EQ(r.results.size(), 1u);  // once only
  }
}

TEST(ScriptedVideo, AShowDuringAFrameAnswersOnTheNextOne) {
  World world;
  auto& video =
      world.addService(std::make_unique<LocalRewardedVideo>(world, LocalRewardedVideo::Mode::Scripted, 5.f));
  Recorder r;
  video.show("video", r.callback());  // before any frame
  world.step(0.1f);
  ASSERT_EQ(r.results.size(), 1u);
  // A callback that asks again is answered a frame later, not in the same pass.
  video.show("video", [&](ShowResult) { video.show("video", r.callback()); });
  world.step(0.1f);
  // This step runs only the outer callback, which records nothing and asks again. The count
  // therefore stays at 1, and the following step brings it to 2.
  EXPECT_EQ(r.results.size(), 1u);
  world.step(0.1f);
  EXPECT_EQ(r.results.size(), 2u);
}

// A visible video of 3 s in a world that has already run a frame. Its panel is looked up by name
// each time, because it exists only while a video is up.
struct VisibleVideo : ::testing::Test {
  World world;
  LocalRewardedVideo* video = nullptr;
  Recorder r;
  void SetUp() override {
    video = &world.addService(
        std::make_unique<LocalRewardedVideo>(world, LocalRewardedVideo::Mode::Visible, 3.f));
    world.createObject("Menu");
    world.step(1.f / 60.f);
  }
  SceneObject* panel() { return world.find(LocalRewardedVideo::kPanelName); }
};

TEST_F(VisibleVideo, WaitingItOutFinishesEvenWhilePaused) {
  video->show("video", r.callback());
  ASSERT_NE(panel(), nullptr);
  EXPECT_TRUE(world.keptAcrossLoads(*panel()));
  EXPECT_FALSE(video->isReady("video"));
  EXPECT_EQ(panel()->get<UiCanvas>()->sortOrder, LocalRewardedVideo::kPanelSortOrder);
  // A time scale of 0 stops game time, so the countdown passes this case only if it runs on
  // unscaled frame time.
  world.time().setTimeScale(0.f);
  world.step(1.f);
  auto* countdown = panel()->findChild("Countdown")->get<UiText>();
  // One of the 3 s has passed, which leaves 2.
  EXPECT_EQ(countdown->text, "The reward comes in 2 s");
  world.step(1.f);
  // Brings the total to 1 + 1 + 1.1 = 3.1 s, just past the length of the video.
  world.step(1.1f);
  ASSERT_EQ(r.results.size(), 1u);
  EXPECT_EQ(r.results[0], ShowResult::Finished);
  // The panel is checked only after a further frame, since the answer may come before the panel is
  // gone.
  world.step(0.1f);
  EXPECT_EQ(panel(), nullptr);
  EXPECT_TRUE(video->isReady("video"));
}

TEST_F(VisibleVideo, ClosingEarlySkipsAndTheScreenTakesPressesMeantForTheMenu) {
  video->show("video", r.callback());
  world.step(0.5f);
  // A press in the middle of the screen lands on the video, not on whatever the menu has there.
  Component* took = world.ui().pressAt(640.f, 360.f);
  ASSERT_NE(took, nullptr);
  EXPECT_TRUE(took->object().isDescendantOf(*panel()));
  // Taking the press must not close the video: only the Close button ends it early.
  EXPECT_TRUE(r.results.empty());
  ScreenRect close;
  ASSERT_TRUE(world.ui().screenRect(*panel()->findChild("Close"), close));
  // The y is flipped for pressAt as the screen is 720 high. No step follows, so the Skipped answer
  // must come from within the press.
  world.ui().pressAt(close.x + close.w / 2, 720.f - (close.y + close.h / 2));
  ASSERT_EQ(r.results.size(), 1u);
  EXPECT_EQ(r.results[0], ShowResult::Skipped);
}

TEST_F(VisibleVideo, ASecondShowWhileOneRunsFails) {
  video->show("video", r.callback());
  // A separate Recorder tells the two requests apart: the second fails, while the first, only 0.1
  // s into its 3 s, must remain unanswered.
  Recorder second;
  video->show("video", second.callback());
  world.step(0.1f);
  ASSERT_EQ(second.results.size(), 1u);
  EXPECT_EQ(second.results[0], ShowResult::Failed);
  EXPECT_TRUE(r.results.empty());
}

}  // namespace
}  // namespace sd
