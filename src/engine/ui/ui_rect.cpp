/*
 * Works out a rectangle inside its parent's from anchors, pivot and size, in the parent's units.
 */
#include "engine/ui/ui_rect.h"

namespace sd {

SD_REGISTER_COMPONENT(UiRect);

void UiRect::describe(TypeInfo<UiRect>& t) {
  t.field("anchorMin", &UiRect::anchorMin)
      .field("anchorMax", &UiRect::anchorMax)
      .field("anchoredPosition", &UiRect::anchoredPosition)
      .field("size", &UiRect::size)
      .field("pivot", &UiRect::pivot);
}

// In an 800 x 600 parent at the origin, the default fields give no span, a pivot point at (400,
// 300) and a 100 x 30 rectangle whose low corner is (350, 285).
ScreenRect UiRect::within(const ScreenRect& parent) const {
  const glm::vec2 parentSize(parent.w, parent.h);
  const glm::vec2 anchorLow = glm::vec2(parent.x, parent.y) + anchorMin * parentSize;
  const glm::vec2 span = (anchorMax - anchorMin) * parentSize;
  const glm::vec2 rectSize = span + size;
  const glm::vec2 pivotPos = anchorLow + span * pivot + anchoredPosition;
  const glm::vec2 low = pivotPos - pivot * rectSize;
  return {low.x, low.y, rectSize.x, rectSize.y};
}

}  // namespace sd
