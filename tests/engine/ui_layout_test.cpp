// How a canvas made for one screen shape lays out on others.
#include <gtest/gtest.h>

#include "engine/ui/ui.h"
#include "engine/ui/ui_elements.h"
#include "engine/ui/ui_rect.h"
#include "engine/world.h"

namespace sd {
namespace {

TEST(UiLayout, AReferenceWidthKeepsTheLayoutOnNarrowScreensAndHeightDecidesOtherwise) {
  struct Case {
    int width, height;
    float referenceWidth;
    ScreenRect bar;  // a 1280 x 72 bar in the middle of a 1280 x 720 layout
  };
  const Case cases[] = {
      {1280, 720, 1280.f, {0, 324, 1280, 72}},
      {2560, 1440, 1280.f, {0, 648, 2560, 144}},
      {2400, 1080, 1280.f, {240, 486, 1920, 108}},            // wider: the height decides, centred
      {1024, 768, 1280.f, {0, 355.2f, 1024, 57.6f}},          // 4:3: the width decides, nothing is cut off
      {1024, 768, 0.f, {-170.67f, 345.6f, 1365.33f, 76.8f}},  // height alone: the sides run off
  };
  for (const Case& c : cases) {
    World world;
    world.screen() = {c.width, c.height};
    SceneObject& canvas = world.createObject("Canvas");
    canvas.add<UiCanvas>().referenceWidth = c.referenceWidth;
    SceneObject& bar = world.createObject("Bar", &canvas);
    bar.add<UiRect>().size = {1280.f, 72.f};
    bar.add<UiImage>();
    world.step(1.f / 60.f);
    ScreenRect r;
    ASSERT_TRUE(world.ui().screenRect(bar, r));
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " reference width " << c.referenceWidth);
    EXPECT_NEAR(r.x, c.bar.x, 0.01f);
    EXPECT_NEAR(r.y, c.bar.y, 0.01f);
    EXPECT_NEAR(r.w, c.bar.w, 0.01f);
    EXPECT_NEAR(r.h, c.bar.h, 0.01f);
  }
}

}  // namespace
}  // namespace sd
