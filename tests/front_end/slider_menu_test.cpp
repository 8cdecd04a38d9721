/*
 * Checks the level carousel at two depths: first SliderMenu's static functions on plain numbers,
 * then a live SliderMenu in a small scene built from JSON. The fixture stores the unlock value
 * before it loads the scene, steps one frame so the component can set itself up, and only then
 * fetches the slider, its scrollbar and the content rect. From there a test moves the scrollbar or
 * presses a button, steps frames, and checks that scroll value, button target and content position
 * agree. Scroll values run from 0 to 1 in ninths, as ten thumbnails have nine gaps.
 */
#include "front_end/slider_menu.h"

#include <gtest/gtest.h>

#include "engine/ui/ui_elements.h"
#include "engine/ui/ui_rect.h"
#include "game_state/keys.h"
#include "menu_test_world.h"

namespace sd {
namespace {

// The match is exact and case-sensitive: "level2" and the empty name give -1. "Level1" gives -1
// too, because the first grid's scene is called "Levels".
TEST(CarouselMaths, GridScenesAreTheSixLevelGrids) {
  const std::pair<const char*, int> cases[] = {{"Levels", 0},  {"Level2", 1}, {"Level3", 2},  {"Level4", 3},
                                               {"Level5", 4},  {"Level6", 5}, {"Level1", -1}, {"Menu", -1},
                                               {"level2", -1}, {"", -1}};
  for (const auto& [scene, grid] : cases) EXPECT_EQ(SliderMenu::gridOfScene(scene), grid) << scene;
}

// A grid holds ten levels, so x is -400 * (unlock - 1 - 10 * grid), stopped at -3600 on the tenth
// thumbnail. Grid 1 with unlock 15 gives 4 steps, or -1600; unlock 5 gives -6 steps, or +2400, as
// the right side has no limit here. The largest int must also end at -3600 and not wrap round.
TEST(CarouselMaths, StartPositionIsMinusFourHundredPerOpenLevel) {
  struct Case {
    int grid, unlock;
    float x;
  };
  const Case cases[] = {
      {0, 1, 0.f},      {0, 2, -400.f},   {0, 10, -3600.f}, {0, 11, -3600.f},
      {1, 11, 0.f},     {1, 15, -1600.f}, {1, 5, 2400.f},   {5, 61, -3600.f},
      {5, 60, -3600.f}, {5, 51, 0.f},     {2, 0, 8400.f},   {3, 2147483647, -3600.f},
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(SliderMenu::startPosition(c.grid, c.unlock), c.x)
        << "grid " << c.grid << " unlock " << c.unlock;
}

// A value exactly halfway belongs to the thumbnail on its left: 0.5 is 4.5 steps, so slot 3 and
// thumbnail 4. Slots start at -1 for the first thumbnail, and a value a full step below 0 gives
// -2, which is no thumbnail at all.
TEST(CarouselMaths, SnapSlotsSplitHalfwayBetweenThumbnails) {
  const int count = 10;
  const float S = 1.f / 9.f;
  struct Case {
    float v;
    int slot;  // the centred thumbnail is slot + 1
  };
  const Case cases[] = {{0.f, -1}, {S * 0.5f, -1},      {S * 0.5f + 1e-4f, 0},
                        {S, 0},    {S * 1.5f, 0},       {S * 1.5f + 1e-4f, 1},
                        {0.5f, 3}, {1.f - S * 0.5f, 7}, {1.f, 8},
                        {-S, -2}};
  for (const auto& c : cases) {
    EXPECT_EQ(SliderMenu::snapSlot(c.v, S, count), c.slot) << "v " << c.v;
    EXPECT_EQ(SliderMenu::centredThumbnail(c.v, S, count), c.slot + 1) << "v " << c.v;
  }
  // Easing moves a tenth of the way to the nearest thumbnail, from either side.
  EXPECT_FLOAT_EQ(SliderMenu::snapped(S * 1.2f, S, count), S * 1.2f + (S - S * 1.2f) * 0.1f);
  EXPECT_FLOAT_EQ(SliderMenu::snapped(S * 0.8f, S, count), S * 0.8f + (S - S * 0.8f) * 0.1f);
  // The last thumbnail is already reached, so the gap to close is zero.
  EXPECT_FLOAT_EQ(SliderMenu::snapped(1.f, S, count), 1.f);
  // Out here the centred thumbnail would be -1, so the value comes back unchanged instead of being
  // eased.
  EXPECT_FLOAT_EQ(SliderMenu::snapped(-S, S, count), -S);
}

// A grid scene with a carousel of ten thumbnails, 400 units apart.
std::string gridScene(bool desktop) {
  // Both lists grow in one loop so that the paths in LevelThumbnails stay in the order of the
  // objects they name. The comma goes before each entry except the first, which keeps the JSON
  // valid.
  std::string thumbs, refs;
  for (int i = 0; i < 10; ++i) {
    thumbs += std::string(i ? "," : "") + R"({"name":"T)" + std::to_string(i) +
              R"(","components":[{"type":"UiRect","anchoredPosition":[)" + std::to_string(400 * i) +
              R"(,0]}]})";
    refs += std::string(i ? "," : "") + "\"/Canvas/View/Content/T" + std::to_string(i) + "\"";
  }
  // The sizes fit together: width 300 plus a margin of 50 on both sides makes the 400 units
  // between thumbnails, and the 1200-wide view shows three such steps.
  return R"({"objects":[
    {"name":"Background","components":[{"type":"UiImage","sprite":"old"}]},
    {"name":"Canvas","components":[{"type":"UiCanvas"}],"children":[
      {"name":"View","components":[{"type":"UiRect","size":[1200,400]}],"children":[
        {"name":"Content","components":[{"type":"UiRect"}],"children":[)" +
         thumbs + R"(]}]},
      {"name":"Bar","components":[{"type":"UiRect"},{"type":"Scrollbar"}]},
      {"name":"Slider","components":[{"type":"SliderMenu",
         "HorizontalScrollBar":"/Canvas/Bar:Scrollbar","ScrollContent":"/Canvas/View/Content:UiRect",
         "Enable_Show_ScrollBar":false,"Background":"grid_bg","Element_Width":300,"Element_Height":280,
         "Element_Margin":50,"Element_Scale":1.5,"Transition_In":0.5,"Transition_Out":0.5,
         "DesktopPlatform":)" +
         std::string(desktop ? "true" : "false") + R"(,"LevelThumbnails":[)" + refs + R"(]}]}
    ]}]})";
}

struct CarouselScene : ::testing::Test {
  test::MenuWorld w;
  SliderMenu* slider = nullptr;
  Scrollbar* bar = nullptr;
  UiRect* content = nullptr;
  // The unlock value must be stored before the load, because the opening position is worked out
  // from it. The pointers are fetched again on each call, since a second load in the same test
  // brings new objects.
  void open(const char* scene, int unlock, bool desktop = false) {
    w.content.scene(scene, gridScene(desktop));
    w.world.prefs().set(keys::LevelUnlock, unlock);
    ASSERT_TRUE(w.world.loadSceneNow(scene));
    w.frame();
    slider = w.world.findComponent<SliderMenu>();
    bar = w.world.findPath("/Canvas/Bar")->get<Scrollbar>();
    content = w.world.findPath("/Canvas/View/Content")->get<UiRect>();
  }
  SceneObject* thumb(int i) { return w.world.findPath("/Canvas/View/Content/T" + std::to_string(i)); }
};

TEST_F(CarouselScene, OpensAtTheFurthestOpenLevelAndSetsItselfUp) {
  open("Level2", 15);
  const float S = 1.f / 9.f;
  EXPECT_FLOAT_EQ(slider->scrollSteps(), S);
  // Level 15 is the fifth of the second grid, four steps from its start: 4/9 on the bar and -1600
  // for the content.
  EXPECT_NEAR(bar->value, 4.f * S, 1e-5f);
  EXPECT_NEAR(content->anchoredPosition.x, -1600.f, 1e-2f);
  // Twelve steps wide for ten thumbnails: 4800 less the view's 1200 leaves 3600 to scroll, exactly
  // nine steps of 400.
  EXPECT_EQ(content->size, glm::vec2(400.f * 12.f, 280.f));
  EXPECT_EQ(w.world.findPath("/Background")->get<UiImage>()->sprite, "grid_bg");
  EXPECT_FALSE(w.world.findPath("/Canvas/Bar")->activeSelf());
  // The button target starts where the view opened, so Next moves one thumbnail on.
  slider->NextButton();
  EXPECT_NEAR(slider->target(), 5.f * S, 1e-5f);
}

TEST_F(CarouselScene, AllLevelsOpenShowsTheLastThumbnail) {
  open("Level6", 61);
  EXPECT_FLOAT_EQ(bar->value, 1.f);
  EXPECT_FLOAT_EQ(content->anchoredPosition.x, -3600.f);
}

// The start position lies right of the first thumbnail (+2400 here) when the grid is ahead of the
// player; the content follows the scrollbar, which cannot go below 0, so the view shows the first
// (locked) thumbnail instead of an empty strip.
TEST_F(CarouselScene, AGridAheadOfTheUnlockOpensOnItsFirstThumbnail) {
  open("Level2", 5);
  EXPECT_FLOAT_EQ(bar->value, 0.f);
  EXPECT_NEAR(content->anchoredPosition.x, 0.f, 1e-3f);
  EXPECT_FLOAT_EQ(slider->target(), 0.f);
}

TEST_F(CarouselScene, NextAndPreviousStayWithinTheEnds) {
  open("Levels", 1);
  slider->PreviousButton();
  EXPECT_FLOAT_EQ(slider->target(), 0.f);
  // Nine presses reach the end, so the last three must leave the target at 1.
  for (int i = 0; i < 12; ++i) slider->NextButton();
  EXPECT_FLOAT_EQ(slider->target(), 1.f);
  EXPECT_TRUE(slider->gliding());
  bar->setValue(0.3f);
  // A drag ends the glide and takes the bar's present value as the new target, so the next button
  // press starts from where the drag left the view.
  slider->ContentDrag();
  EXPECT_FALSE(slider->gliding());
  EXPECT_FLOAT_EQ(slider->target(), 0.3f);
}

TEST_F(CarouselScene, TheViewEasesToTheNearestThumbnailUnlessOnDesktop) {
  for (bool desktop : {false, true}) {
    open(desktop ? "Level3" : "Levels", 1, desktop);
    bar->setValue(0.3f);  // nearest thumbnail: 3 (0.333)
    // Long enough for the easing to shrink the gap of 0.033 to less than the tolerance. On desktop
    // the value must not move at all.
    w.frames(120);
    if (desktop)
      EXPECT_FLOAT_EQ(bar->value, 0.3f);
    else
      EXPECT_NEAR(bar->value, 3.f / 9.f, 1e-4f);
    // Whether or not the bar eases, the content follows it: the full range of 0 to 1 spans 3600
    // units.
    EXPECT_NEAR(content->anchoredPosition.x, -bar->value * 3600.f, 1e-2f);
  }
}

TEST_F(CarouselScene, AFingerOnTheScreenHoldsTheView) {
  open("Levels", 1);
  w.world.input().setTouchCount(1);
  bar->setValue(0.3f);
  // Thumbnail 3 is 0.033 away, so ten frames of easing would show clearly if the touch did not
  // stop it.
  w.frames(10);
  EXPECT_FLOAT_EQ(bar->value, 0.3f);
}

TEST_F(CarouselScene, NextGlidesOneThumbnailAndEnlargesItOnTop) {
  open("Levels", 3);  // opens on thumbnail 2
  slider->NextButton();
  w.frames(200);
  EXPECT_NEAR(bar->value, 3.f / 9.f, 1e-3f);
  SceneObject* centred = thumb(3);
  EXPECT_NEAR(centred->placement().localScale().x, 1.5f, 1e-3f);
  EXPECT_NEAR(thumb(2)->placement().localScale().x, 1.f, 1e-3f);
  // The enlarged thumbnail has become its parent's last child, which puts it on top of its
  // neighbours. Code that finds thumbnails by child index would therefore go wrong after a glide.
  EXPECT_EQ(centred->parent()->child(centred->parent()->childCount() - 1), centred);
  // The rect grows along with the scale: 300 * 1.5 = 450, while the thumbnail left behind returns
  // to 300.
  EXPECT_NEAR(centred->get<UiRect>()->size.x, 450.f, 0.5f);
  EXPECT_NEAR(thumb(2)->get<UiRect>()->size.x, 300.f, 0.5f);
}

}  // namespace
}  // namespace sd
