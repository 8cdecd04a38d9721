/*
 * Fills the kid's danger bar by repeated hits and checks when the lose panel appears, in a world
 * that has no kid. The warning about the absent "kid1" tag serves as a counter of how often the
 * death was started.
 */
#include <gtest/gtest.h>

#include "engine/scene_object.h"
#include "engine/ui/ui_elements.h"
#include "engine/world.h"
#include "scenario/progress_bar_script.h"
#include "support/world_steps.h"

namespace sd {
namespace {

struct KidBar : ::testing::Test {
  World world;
  SceneObject& lose = world.createObject("Lose");
  ProgressBarScript* bar = nullptr;
  KidBar() {
    lose.setActive(false);
    SceneObject& o = world.createObject("KidBar");
    // The bar object stays inactive while its image, script and lose reference are put in place,
    // so enabling runs with everything set.
    o.setActive(false);
    o.add<UiImage>().filled = true;
    bar = &o.add<ProgressBarScript>();
    bar->lose = Ref<SceneObject>(lose);
    o.setActive(true);
    world.step(0.05f);
  }
  void hits(int n) {
    for (int i = 0; i < n; ++i) bar->AddValuekid(0.1f);
  }
};

TEST_F(KidBar, WithoutAKidTheFullBarStillLosesTheLevelAndSaysWhy) {
  hits(10);
  EXPECT_EQ(test::logLinesAbout(world, LogLevel::Warning, "no object is tagged \"kid1\""), 1);
  // The panel is due 1.5 s after the bar fills: hidden at 1.4 s, shown at 1.6 s.
  test::runSeconds(world, 1.4f);
  EXPECT_FALSE(lose.activeSelf());
  test::runSeconds(world, 0.2f);
  EXPECT_TRUE(lose.activeSelf());
}

TEST_F(KidBar, TheKidDiesOncePerFullBarNotAtEveryLaterHit) {
  hits(10);
  test::runSeconds(world, 1.f);
  hits(3);  // the bar stays full: these hits do not start the death again
  // Now 1.6 s after the tenth hit but 0.6 s after the last three, so a restarted delay would leave
  // the panel hidden.
  test::runSeconds(world, 0.6f);
  EXPECT_TRUE(lose.activeSelf()) << "1.5 s after the tenth hit, not after the last";
  EXPECT_EQ(test::logLinesAbout(world, LogLevel::Warning, "kid1"), 1);
  lose.setActive(false);
  bar->ResetBar();
  hits(10);
  EXPECT_EQ(test::logLinesAbout(world, LogLevel::Warning, "kid1"), 2) << "an emptied bar can fill and kill again";
}

}  // namespace
}  // namespace sd
