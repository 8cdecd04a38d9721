#pragma once

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/type_registry.h"

namespace sd {

// A screen rectangle in canvas units, y up, relative to the parent's rectangle (or the canvas): anchors
// are fractions of the parent, `anchoredPosition` moves the pivot from the anchor point and `size` adds
// to the anchor span, the usual rect-transform arithmetic.
struct ScreenRect {
  float x = 0, y = 0, w = 0, h = 0;  // y up
  bool contains(float px, float py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
};

class UiRect : public Component {
 public:
  static void describe(TypeInfo<UiRect>& t);

  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0.f, 0.f};
  glm::vec2 size{100.f, 30.f};
  glm::vec2 pivot{0.5f, 0.5f};

  // Rectangle in canvas units within a parent rectangle.
  ScreenRect within(const ScreenRect& parent) const;
};

}  // namespace sd
