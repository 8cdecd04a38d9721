#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene_object.h"
#include "engine/type_registry.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_elements.h"
#include "engine/ui/ui_rect.h"
#include "engine/world.h"

namespace sd {
namespace {

// Counts the calls a drag makes, with the scrollbar value each one saw.
class DragProbe : public Component {
 public:
  static void describe(TypeInfo<DragProbe>& t) {
    t.op("Dragged", &DragProbe::Dragged).op("Pressed", &DragProbe::Pressed);
  }
  Ref<Scrollbar> bar;
  std::vector<float> seen;
  int presses = 0;
  void Dragged() { seen.push_back(bar ? bar->value : -1.f); }
  void Pressed() { ++presses; }
};
SD_REGISTER_COMPONENT(DragProbe);

// A 1280 × 720 screen with a canvas of half its size (two screen pixels per canvas unit): a view 600 units
// wide over content 2000 wide that travels 1000, a button inside the content, a scrollbar under the view,
// and a button outside it.
struct DragFixture : ::testing::Test {
  World world;
  UiRect* content = nullptr;
  Scrollbar* bar = nullptr;
  ScrollView* view = nullptr;
  DragProbe* probe = nullptr;

  UiRect& rectOn(SceneObject& o, glm::vec2 position, glm::vec2 size) {
    auto& r = o.add<UiRect>();
    r.anchoredPosition = position;
    r.size = size;
    return r;
  }
  void SetUp() override {
    SceneObject& canvas = world.createObject("Canvas");
    canvas.add<UiCanvas>().referenceHeight = 360.f;
    SceneObject& viewObject = world.createObject("View", &canvas);
    rectOn(viewObject, {0, 40}, {600, 200});
    SceneObject& contentObject = world.createObject("Content", &viewObject);
    content = &rectOn(contentObject, {0, 0}, {2000, 150});
    SceneObject& thumb = world.createObject("Thumb", &contentObject);
    rectOn(thumb, {0, 0}, {120, 120});
    thumb.add<Button>().onClick = {"DragProbe.Pressed"};
    SceneObject& barObject = world.createObject("Bar", &canvas);
    rectOn(barObject, {0, -120}, {400, 20});
    bar = &barObject.add<Scrollbar>();
    bar->onDrag = {"DragProbe.Dragged"};
    view = &viewObject.add<ScrollView>();
    view->content = Ref<UiRect>(content);
    view->horizontalScrollbar = Ref<Scrollbar>(bar);
    view->horizontalTravel = 1000.f;
    view->onDrag = {"DragProbe.Dragged"};
    SceneObject& outside = world.createObject("Outside", &canvas);
    rectOn(outside, {-250, -150}, {80, 40});
    outside.add<Button>().onClick = {"DragProbe.Pressed"};
    probe = &world.createObject("Probe").add<DragProbe>();
    probe->bar = Ref<Scrollbar>(bar);
    world.step(1.f / 60.f);
  }
  // Pixels from the top left of the canvas point (centre origin, y up) at two pixels per unit.
  static float px(float canvasX) { return 640.f + canvasX * 2.f; }
  static float py(float canvasY) { return 360.f - canvasY * 2.f; }
};

TEST_F(DragFixture, APressInsideTheViewWaitsAndPressesOnReleaseIfThePointerStayed) {
  EXPECT_TRUE(world.ui().pointerDown(px(0), py(40)));
  EXPECT_EQ(probe->presses, 0) << "held back: it may become a drag";
  world.ui().pointerMove(px(0) + 3, py(40) + 2);  // a shaky hand is not a drag
  world.step(1.f / 60.f);
  world.ui().pointerUp(px(0) + 3, py(40) + 2);
  EXPECT_EQ(probe->presses, 1);
  EXPECT_TRUE(probe->seen.empty());
  EXPECT_EQ(content->anchoredPosition.x, 0.f);
  // Outside every view a press is a press at once, as before.
  EXPECT_TRUE(world.ui().pointerDown(px(-250), py(-150)));
  EXPECT_EQ(probe->presses, 2);
  world.ui().pointerUp(px(-250), py(-150));
  EXPECT_EQ(probe->presses, 2);
  EXPECT_FALSE(world.ui().pointerDown(px(280), py(-170))) << "nothing there";
}

TEST_F(DragFixture, DraggingMovesTheContentAndScrollbarWithThePointerAndCallsTheDragOperation) {
  struct Step {
    float pointerPixels;   // left of where the drag started
    float contentX;        // canvas units
    float scrollbarValue;  // −contentX / travel
  };
  // Two pixels a unit: 200 px is 100 units. Past the travel the content stops; back past the start too.
  const Step steps[] = {{20, -10, 0.01f},   {200, -100, 0.1f}, {1400, -700, 0.7f},
                        {2600, -1000, 1.f}, {-300, 0, 0.f},    {600, -300, 0.3f}};
  world.ui().pointerDown(px(0), py(40));
  for (const Step& s : steps) {
    world.ui().pointerMove(px(0) - s.pointerPixels, py(40) + 15);
    world.step(1.f / 60.f);
    EXPECT_NEAR(content->anchoredPosition.x, s.contentX, 1e-3f) << s.pointerPixels;
    EXPECT_NEAR(content->anchoredPosition.y, 0.f, 1e-6f) << "a horizontal view keeps its height";
    EXPECT_NEAR(bar->value, s.scrollbarValue, 1e-4f) << s.pointerPixels;
  }
  world.ui().pointerUp(px(0) - 600, py(40));
  EXPECT_EQ(probe->presses, 0) << "a drag presses nothing";
  ASSERT_EQ(probe->seen.size(), std::size(steps));
  EXPECT_NEAR(probe->seen.back(), 0.3f, 1e-4f) << "the drag operation sees the moved scrollbar";
  // Moves after the release drag nothing.
  world.ui().pointerMove(px(0), py(40));
  EXPECT_NEAR(content->anchoredPosition.x, -300.f, 1e-3f);
}

TEST_F(DragFixture, TheScrollbarFollowsAPressAndADragAlongIt) {
  // The bar spans canvas x −200 … 200 (pixels 240 … 1040).
  EXPECT_TRUE(world.ui().pointerDown(px(-100), py(-120)));
  EXPECT_NEAR(bar->value, 0.25f, 1e-4f);
  world.ui().pointerMove(px(100), py(-120) + 30);  // straying off the bar keeps dragging it
  EXPECT_NEAR(bar->value, 0.75f, 1e-4f);
  world.ui().pointerMove(px(400), py(-120));
  EXPECT_NEAR(bar->value, 1.f, 1e-4f);
  world.ui().pointerUp(px(400), py(-120));
  EXPECT_EQ(probe->seen, (std::vector<float>{0.25f, 0.75f, 1.f}));
}

TEST_F(DragFixture, APanelOverTheViewTakesThePressAndAHiddenViewEndsTheDrag) {
  SceneObject& panel = world.createObject("Panel", world.findPath("/Canvas"));
  rectOn(panel, {0, 40}, {300, 100});
  panel.add<UiImage>();
  world.ui().pointerDown(px(0), py(40));
  world.ui().pointerMove(px(-200), py(40));
  EXPECT_EQ(content->anchoredPosition.x, 0.f) << "the press landed on the panel";
  world.ui().pointerUp(px(-200), py(40));
  panel.setActive(false);

  world.ui().pointerDown(px(0), py(40));
  world.ui().pointerMove(px(-100), py(40));
  EXPECT_NEAR(content->anchoredPosition.x, -100.f, 1e-3f);
  view->object().setActive(false);
  world.ui().pointerMove(px(-400), py(40));
  EXPECT_NEAR(content->anchoredPosition.x, -100.f, 1e-3f);
  EXPECT_FALSE(world.ui().dragging());
}

}  // namespace
}  // namespace sd
