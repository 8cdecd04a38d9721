#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"
#include "engine/ui/ui_elements.h"

namespace sd {

// What every scaled line of the level HUD shares: its colour, where it sits as fractions of the screen,
// a font size that follows the screen height, and the HudText on the same object that shows it.
class HudLine : public Component {
 public:
  Color textColor{1.f, 1.f, 1.f, 1.f};
  float horizontalOffset = 0.95f;
  float verticalOffset = 0.075f;
  float horizontalOffsetAmt = 0.78f;
  float verticalOffsetAmt = 0.1f;
  float fontScale = 0.032f;
  Ref<HudText> guiTextComponent;
  float oldWidth = 0.f;

 protected:
  template <class T>
  static TypeInfo<T>& describeLine(TypeInfo<T>& t) {
    return t.field("textColor", &HudLine::textColor)
        .field("horizontalOffset", &HudLine::horizontalOffset)
        .field("verticalOffset", &HudLine::verticalOffset)
        .field("horizontalOffsetAmt", &HudLine::horizontalOffsetAmt)
        .field("verticalOffsetAmt", &HudLine::verticalOffsetAmt)
        .field("fontScale", &HudLine::fontScale)
        .field("guiTextComponent", &HudLine::guiTextComponent)
        .field("oldWidth", &HudLine::oldWidth);
  }

  // Takes the offsets as they are set, finds the HudText and sizes its font for the screen; null (and
  // nothing changed on screen) when the object has no HudText.
  HudText* fitToScreen();
  // Places the text at the offsets with the line's colour and font, for the current screen.
  void layout(HudText& text);
};

}  // namespace sd
