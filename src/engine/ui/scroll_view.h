#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

namespace sd {

class Scrollbar;
class UiRect;

// A window onto content larger than itself (a carousel, a list). Dragging inside it (the mouse with its
// button held on the desktop, a finger on a touch screen) moves the content with the pointer and its
// scrollbars with it, then calls each entry of `onDrag` (as a button's list) on every move.
// A scrollbar's value v links to the content's anchored position: 0 at v = 0, −travel at v = 1 across
// (content moves left as the bar moves right), +travel at v = 1 up and down. A travel of 0 is the
// content's size beyond the view's own.
class ScrollView : public Component {
 public:
  static void describe(TypeInfo<ScrollView>& t);

  Ref<UiRect> content;
  Ref<Scrollbar> horizontalScrollbar;
  Ref<Scrollbar> verticalScrollbar;
  bool horizontal = true;
  bool vertical = false;
  float horizontalTravel = 0.f;  // canvas units
  float verticalTravel = 0.f;
  std::vector<std::string> onDrag;

  // Moves the content to `position` (kept within its travel), sets the scrollbars to match and calls
  // `onDrag`. Used by the UI's drag gesture.
  void dragTo(const glm::vec2& position);
  float travelX() const;
  float travelY() const;

 private:
  void callDrag();
};

}  // namespace sd
