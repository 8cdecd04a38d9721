/*
 * Draws a HUD line in two steps, so callers can change the text between sizing and placing it.
 */
#include "level/hud_line.h"

#include "engine/world.h"
#include "level/level_rules.h"

namespace sd {

HudText* HudLine::fitToScreen() {
  horizontalOffsetAmt = horizontalOffset;
  verticalOffsetAmt = verticalOffset;
  guiTextComponent = object().get<HudText>();
  oldWidth = static_cast<float>(world().screen().width);
  HudText* text = guiTextComponent.get();
  if (text) text->fontSize = level_rules::fontPixels(fontScale, world().screen().height);
  return text;
}

// Reads the offset copies fitToScreen makes, so a changed horizontalOffset takes effect only after
// that call.
void HudLine::layout(HudText& text) {
  level_rules::layoutHudText(text, textColor, horizontalOffsetAmt, verticalOffsetAmt, fontScale,
                             world().screen());
  oldWidth = static_cast<float>(world().screen().width);
}

}  // namespace sd
