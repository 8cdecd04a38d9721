// The rewarded gold video as shipped: the main screen's button, the installed local stand-in in its
// scripted mode, and the gold it pays.

#include <gtest/gtest.h>

#include "ads/ad_setup.h"
#include "ads/local_mobile_ads.h"
#include "ads/local_rewarded_video.h"
#include "engine/audio/audio_service.h"
#include "engine/content_library.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_elements.h"
#include "engine/world.h"

namespace sd {
namespace {

// Loads the shipped main screen. Audio and ads are installed before the scene, so its components
// find them, and one frame runs before a test presses anything.
struct MainScreen : ::testing::Test {
  World world;
  LocalRewardedVideo* video = nullptr;
  void SetUp() override {
    world.content().setRoot(SMASHDOWN_SOURCE_CONTENT);
    AudioService::install(world);
    installAds(world, true);
    video = world.service<LocalRewardedVideo>();
    ASSERT_NE(video, nullptr);
    ASSERT_TRUE(world.loadSceneNow("Main"));
    world.step(1.f / 60.f);
  }
  void pressGoldVideo() {
    ScreenRect r;
    ASSERT_TRUE(world.ui().screenRect(*world.findPath("/Canvas/GoldVideo"), r));
    // Presses the middle of the button. The rectangle's y is flipped for pressAt on a screen 720
    // high: y 100 and height 40 become 720 - 120 = 600.
    world.ui().pressAt(r.x + r.w / 2, 720.f - (r.y + r.h / 2));
  }
};

TEST_F(MainScreen, TheGoldButtonPaysAFinishedVideoOnTheNextFrame) {
  struct Case {
    bool ready;
    ShowResult answer;
    int goldAfter;
  };
  // Only a finished video pays, 1000 on top of 250. In the last case the video is not ready, so it
  // is never requested and its Finished answer goes unused.
  const Case cases[] = {{true, ShowResult::Finished, 1250},
                        {true, ShowResult::Skipped, 250},
                        {true, ShowResult::Failed, 250},
                        {false, ShowResult::Finished, 250}};
  for (const auto& c : cases) {
    // The cases share one world, so the gold is set back here; otherwise the 1250 of the first
    // case would carry over.
    world.prefs().set("Gold", 250);
    video->setReady(c.ready);
    video->setNextResult(c.answer);
    const int showsBefore = video->showsRequested();
    pressGoldVideo();
    // The press alone must not pay; the gold changes during the next step.
    EXPECT_EQ(world.prefs().get("Gold"), 250);
    world.step(1.f / 60.f);
    EXPECT_EQ(world.prefs().get("Gold"), c.goldAfter);
    EXPECT_EQ(video->showsRequested(), showsBefore + (c.ready ? 1 : 0));
  }
}

TEST_F(MainScreen, TheMobileSdkStartsWithTheMainScreen) {
  auto* mobile = world.service<LocalMobileAds>();
  ASSERT_NE(mobile, nullptr);
  EXPECT_EQ(mobile->initializations(), 1);
}

}  // namespace
}  // namespace sd
