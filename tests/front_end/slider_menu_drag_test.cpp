#include <gtest/gtest.h>

#include "engine/content_library.h"
#include "engine/scene_object.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_elements.h"
#include "engine/world.h"
#include "front_end/slider_menu.h"

namespace sd {
namespace {

// The first shipped level grid on a 1280 × 720 screen (one pixel per canvas unit): the carousel's view
// is centred 20 units above the middle, its scrollbar 230 below, 800 wide.
struct GridDrag : ::testing::Test {
  World world;
  SliderMenu* carousel = nullptr;
  Scrollbar* bar = nullptr;
  static constexpr float kViewY = 340.f;  // pixels from the top
  static constexpr float kBarY = 590.f;

  void SetUp() override {
    world.content().setRoot(SMASHDOWN_SOURCE_CONTENT);
    world.screen() = {1280, 720};
    world.prefs().set("LevelUnlock", 1);
    world.prefs().set("Map", 0);
    ASSERT_TRUE(world.loadSceneNow("Levels"));
    frames(2);
    carousel = world.findComponent<SliderMenu>();
    ASSERT_NE(carousel, nullptr);
    bar = carousel->HorizontalScrollBar.get();
    ASSERT_NE(bar, nullptr);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(1.f / 60.f);
  }
  float step() const { return carousel->scrollSteps(); }
};

TEST_F(GridDrag, DraggingTheThumbnailsEndsTheGlideAndTheCarouselSettlesWhereTheDragLeftIt) {
  carousel->NextButton();
  frames(3);
  ASSERT_TRUE(carousel->gliding());
  // A mouse drag three thumbnails to the left, over a dozen frames.
  world.ui().pointerDown(640.f, kViewY);
  for (int i = 1; i <= 12; ++i) {
    world.ui().pointerMove(640.f - 100.f * static_cast<float>(i), kViewY + 5.f);
    frames(1);
  }
  world.ui().pointerUp(640.f - 1200.f, kViewY + 5.f);
  EXPECT_FALSE(carousel->gliding()) << "the drag ended the Next glide";
  frames(120);
  EXPECT_NEAR(bar->value, 3.f * step(), 0.01f) << "settled on the fourth thumbnail, not back on the second";
  EXPECT_NEAR(carousel->target(), 3.f * step(), 0.01f);
  EXPECT_NEAR(carousel->ScrollContent->anchoredPosition.x, -1200.f, 40.f);
  // No level was chosen on the way.
  EXPECT_EQ(world.activeSceneName(), "Levels");
}

TEST_F(GridDrag, AScrollbarPressAfterNextIsNotPulledBackByTheGlide) {
  carousel->NextButton();
  frames(3);
  // 70 % along the bar (x 240 … 1040).
  world.ui().pointerDown(240.f + 0.7f * 800.f, kBarY);
  world.ui().pointerUp(240.f + 0.7f * 800.f, kBarY);
  EXPECT_FALSE(carousel->gliding());
  frames(120);
  EXPECT_NEAR(bar->value, 6.f * step(), 0.01f) << "eased to the nearest thumbnail of the press";
  EXPECT_NEAR(carousel->ScrollContent->anchoredPosition.x, -2400.f, 40.f);
}

TEST_F(GridDrag, AClickOnAThumbnailStillPressesIt) {
  // The open first level sits in the middle of the view.
  world.ui().pointerDown(640.f, kViewY);
  world.ui().pointerUp(641.f, kViewY);
  frames(1);
  EXPECT_EQ(world.prefs().get("Level"), 1);
}

}  // namespace
}  // namespace sd
