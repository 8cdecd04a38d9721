/*
 * Scrolls a content rectangle behind a view. A drag position is clamped to the travel of each
 * enabled axis and written to the content, then passed to the scrollbars as a fraction, and last
 * the onDrag operations run, so they see the finished state.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/scene_object.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_elements.h"
#include "engine/ui/ui_rect.h"
#include "engine/world.h"

namespace sd {

SD_REGISTER_COMPONENT(ScrollView);

void ScrollView::describe(TypeInfo<ScrollView>& t) {
  t.field("content", &ScrollView::content)
      .field("horizontalScrollbar", &ScrollView::horizontalScrollbar)
      .field("verticalScrollbar", &ScrollView::verticalScrollbar)
      .field("horizontal", &ScrollView::horizontal)
      .field("vertical", &ScrollView::vertical)
      .field("horizontalTravel", &ScrollView::horizontalTravel)
      .field("verticalTravel", &ScrollView::verticalTravel)
      .field("onDrag", &ScrollView::onDrag)
      .check("onDrag", checkUiCallList);
}

// A positive field overrides the measured overhang: content 1000 wide in a view of 600 travels
// 400, and smaller content travels 0.
float ScrollView::travelX() const {
  if (horizontalTravel > 0.f) return horizontalTravel;
  const UiRect* view = object().get<UiRect>();
  const UiRect* c = content.get();
  return view && c ? std::max(c->size.x - view->size.x, 0.f) : 0.f;
}

float ScrollView::travelY() const {
  if (verticalTravel > 0.f) return verticalTravel;
  const UiRect* view = object().get<UiRect>();
  const UiRect* c = content.get();
  return view && c ? std::max(c->size.y - view->size.y, 0.f) : 0.f;
}

// Content moves left into negative x but up into positive y, hence the mirrored ranges. With a
// travel of 400, x = -100 sets the bar to 0.25; zero travel skips the division.
void ScrollView::dragTo(const glm::vec2& position) {
  UiRect* c = content.get();
  if (!c) return;
  if (horizontal) {
    const float travel = travelX();
    c->anchoredPosition.x = std::clamp(position.x, -travel, 0.f);
    if (Scrollbar* bar = horizontalScrollbar.get(); bar && travel > 0.f)
      bar->setValue(-c->anchoredPosition.x / travel);
  }
  if (vertical) {
    const float travel = travelY();
    c->anchoredPosition.y = std::clamp(position.y, 0.f, travel);
    if (Scrollbar* bar = verticalScrollbar.get(); bar && travel > 0.f)
      bar->setValue(c->anchoredPosition.y / travel);
  }
  callDrag();
}

void ScrollView::callDrag() {
  callUiOperations(world(), object(), onDrag, "ScrollView");
}

}  // namespace sd
