/*
 * Drives a level-grid carousel from one scrollbar value. onStart turns the player's unlocked level
 * into a content position and derives the scrollbar value and the button target k from it. Each
 * onFrame then reads that value, eases it and k toward their nearest thumbnails, resizes the
 * thumbnails, applies any button glide, and writes value and content position back. The Next and
 * Previous buttons only move k and raise ButtonClicked; a drag lowers the flag and brings k back
 * to the view.
 */
#include "front_end/slider_menu.h"

#include <algorithm>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scene_object.h"
#include "engine/ui/ui_elements.h"
#include "engine/ui/ui_rect.h"
#include "engine/world.h"
#include "game_state/keys.h"

namespace sd {

SD_REGISTER_COMPONENT(SliderMenu);

namespace {
float clamp01(float v) {
  return std::clamp(v, 0.f, 1.f);
}
float lerp(float a, float b, float t) {
  return a + (b - a) * t;
}
// The index is the grid number that startPosition turns into a range of ten levels, so the order
// matters; the loop in gridOfScene has the same length written out.
constexpr const char* kGridScenes[] = {"Levels", "Level2", "Level3", "Level4", "Level5", "Level6"};
constexpr float kEase = 0.1f;
}  // namespace

void SliderMenu::describe(TypeInfo<SliderMenu>& t) {
  t.field("HorizontalScrollBar", &SliderMenu::HorizontalScrollBar)
      .field("Enable_Show_ScrollBar", &SliderMenu::Enable_Show_ScrollBar)
      .field("ScrollContent", &SliderMenu::ScrollContent)
      .field("LevelThumbnails", &SliderMenu::LevelThumbnails)
      .field("Background", &SliderMenu::Background)
      .field("Element_Width", &SliderMenu::Element_Width)
      .field("Element_Height", &SliderMenu::Element_Height)
      .field("Element_Margin", &SliderMenu::Element_Margin)
      .field("Element_Scale", &SliderMenu::Element_Scale)
      .field("Transition_In", &SliderMenu::Transition_In)
      .field("Transition_Out", &SliderMenu::Transition_Out)
      .field("DesktopPlatform", &SliderMenu::DesktopPlatform)
      .field("YourCanvas", &SliderMenu::YourCanvas)
      .field("SlidesInView", &SliderMenu::SlidesInView)
      .field("ShowButtons", &SliderMenu::ShowButtons)
      .field("ButtonSprite", &SliderMenu::ButtonSprite)
      .field("SlidesNamePrefix", &SliderMenu::SlidesNamePrefix)
      .field("PreviousSlideColor", &SliderMenu::PreviousSlideColor)
      .field("ActiveSlideColor", &SliderMenu::ActiveSlideColor)
      .field("NextSlideColor", &SliderMenu::NextSlideColor)
      .op("NextButton", &SliderMenu::NextButton)
      .op("PreviousButton", &SliderMenu::PreviousButton)
      .op("ContentDrag", &SliderMenu::ContentDrag);
}

// --- arithmetic -------------------------------------------------------------------------------------------

int SliderMenu::gridOfScene(const std::string& sceneName) {
  for (int g = 0; g < 6; ++g)
    if (sceneName == kGridScenes[g]) return g;
  return -1;
}

float SliderMenu::startPosition(int grid, int levelUnlock) {
  // −400 × the grid position of the highest open level; past the grid, the last thumbnail. A value
  // below the grid's range lands to the right of the first thumbnail, unclamped.
  if (static_cast<long long>(levelUnlock) <= 10LL * (grid + 1))
    return static_cast<float>(400LL + 4000LL * grid - 400LL * levelUnlock);
  // Nine steps of 400, the tenth thumbnail: level 25 seen on grid 1 lands here.
  return -3600.f;
}

int SliderMenu::snapSlot(float v, float steps, int count) {
  // Lower bounds are open and upper bounds closed, so neighbouring slots never overlap. With ten
  // thumbnails S is 1/9, and v = 0.3 is 2.7 steps, between 2.5 and 3.5: i is 2 and thumbnail 3 is
  // centred.
  for (int i = -1; i <= count - 2; ++i)
    if (steps * 0.5f + steps * static_cast<float>(i) < v &&
        v <= clamp01(steps * 0.5f + steps * static_cast<float>(i + 1)))
      return i;
  return -2;
}

float SliderMenu::snapped(float v, float steps, int count) {
  const int i = snapSlot(v, steps, count);
  if (i == -2) return v;
  // For v = 0.3 and S = 1/9 the goal is 3/9, so one call moves v to about 0.303.
  return lerp(v, steps * static_cast<float>(i + 1), kEase);
}

// --- scene ------------------------------------------------------------------------------------------------

float SliderMenu::scrollValue() const {
  const Scrollbar* bar = HorizontalScrollBar.get();
  return bar ? bar->value : 0.f;
}

void SliderMenu::setScrollValue(float v) {
  if (Scrollbar* bar = HorizontalScrollBar.get()) bar->setValue(v);
}

float SliderMenu::travel() const {
  const std::size_t count = LevelThumbnails.size();
  // Ten thumbnails give 3600. The test also keeps the unsigned count − 1 from wrapping on an empty
  // list. The distance is the fixed step, so changing Element_Width or Element_Margin does not
  // change it.
  return count > 1 ? kThumbnailStep * static_cast<float>(count - 1) : 0.f;
}

void SliderMenu::onStart() {
  const int count = static_cast<int>(LevelThumbnails.size());
  UiRect* content = ScrollContent.get();
  const int grid = gridOfScene(world().activeSceneName());
  if (grid >= 0 && content) {
    content->anchoredPosition = {startPosition(grid, prefs().get(keys::LevelUnlock)), 0.f};
    // The scrollbar takes its value from where the content was put, as a scroll view would.
    if (travel() > 0.f) setScrollValue(-content->anchoredPosition.x / travel());
  }
  if (SceneObject* background = world().find("Background"))
    if (auto* image = background->get<UiImage>()) image->sprite = Background;
  for (const auto& thumb : LevelThumbnails)
    if (SceneObject* o = thumb.get())
      if (auto* rect = o->get<UiRect>()) rect->size = {Element_Width, Element_Height};
  if (content)
    content->size = {(Element_Width + 2.f * Element_Margin) * static_cast<float>(count + 2), Element_Height};
  if (count < 2) {
    log().warningf(
        "SliderMenu on {} needs at least two LevelThumbnails, it has {}; the carousel stays still.",
        object().path(), count);
    // A step of 1 avoids dividing by zero with a single thumbnail; onFrame returns early for such
    // lists.
    n = 0.f;
    ScrollSteps = 1.f;
  } else {
    n = static_cast<float>(count - 1);
    ScrollSteps = 1.f / static_cast<float>(count - 1);
  }
  // The buttons step from where the view opens: starting them at 0 would send the first Next press
  // back toward the first thumbnail from a grid opened at the player's furthest level.
  k = clamp01(scrollValue());
}

void SliderMenu::onFrame() {
  const int count = static_cast<int>(LevelThumbnails.size());
  if (count < 2) return;
  const float S = ScrollSteps;
  if (Scrollbar* bar = HorizontalScrollBar.get()) bar->object().setActive(Enable_Show_ScrollBar);

  // Ease the view and the button target toward their nearest thumbnails.
  float v = scrollValue();
  // A finger on the screen suspends the snapping, which would otherwise pull against the drag.
  if (!DesktopPlatform && world().input().touchCount() == 0) v = snapped(v, S, count);
  k = snapped(k, S, count);

  // Enlarge the centred thumbnail and draw it on top; relax the others. The UI draws rectangles, so
  // the scale shows through the thumbnail's size.
  const int centred = centredThumbnail(v, S, count);
  for (int i = 0; i < count; ++i) {
    SceneObject* thumb = LevelThumbnails[static_cast<std::size_t>(i)].get();
    // An empty reference is skipped but still takes up a position, because count and the step
    // include it.
    if (!thumb) continue;
    const bool isCentred = i == centred;
    const float goal = isCentred ? Element_Scale : 1.f;
    const float factor = isCentred ? Transition_In : Transition_Out;
    const glm::vec3 scale = thumb->placement().localScale();
    // Covers a fixed share of the remaining difference per frame: with the defaults, a scale of 1
    // goes to 1.02 on the way to 1.2.
    thumb->placement().setLocalScale(scale + (glm::vec3(goal) - scale) * factor);
    if (auto* rect = thumb->get<UiRect>())
      rect->size = glm::vec2(Element_Width, Element_Height) * thumb->placement().localScale().x;
    if (isCentred)
      if (SceneObject* parent = thumb->parent(); parent && parent->child(parent->childCount() - 1) != thumb) {
        auto owned = world().detach(*thumb);
        world().attachChild(std::move(owned), *parent);
      }
  }

  // While snapping is on, it pulls v back to the old thumbnail as this pulls it on. From 0 toward
  // one step S, each frame gives 0.81·v + 0.1·S, which tends to 0.526·S. That is just past the
  // slot border at 0.5·S, where the snap starts to help. A weaker glide than snap could stall
  // before the border.
  if (ButtonClicked) v = lerp(v, k, kEase);
  setScrollValue(v);
  // Without a scrollbar the value reads as 0, which holds the content at position 0.
  if (UiRect* content = ScrollContent.get()) content->anchoredPosition.x = -scrollValue() * travel();
}

void SliderMenu::NextButton() {
  // Steps add to the target and not to the view, so quick presses add up; the clamp stops them at
  // the last thumbnail.
  k = clamp01(k + ScrollSteps);
  ButtonClicked = true;
}

void SliderMenu::PreviousButton() {
  k = clamp01(k - ScrollSteps);
  ButtonClicked = true;
}

void SliderMenu::ContentDrag() {
  ButtonClicked = false;
  // Starting again from the dragged position keeps a later press from stepping from the old
  // target.
  k = clamp01(scrollValue());
}

}  // namespace sd
