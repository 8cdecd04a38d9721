/*
 * Turns screen fractions into pixel positions and font sizes for HUD texts, so they keep their
 * proportions when the screen size changes.
 */
#include "engine/ui/hud_layout.h"

#include <cmath>

#include "engine/ui/ui_elements.h"
#include "engine/world.h"

namespace sd {

// Halves round away from zero: 0.03125 of 720 rows is 22.5 and gives 23.
int fontPixels(float fontScale, int screenHeight) {
  return static_cast<int>(std::lround(static_cast<double>(fontScale) * screenHeight));
}

void layoutHudText(HudText& text, const Color& color, float horizontal, float vertical, float fontScale,
                   const Screen& screen) {
  text.color = color;
  text.pixelOffset = {horizontal * static_cast<float>(screen.width),
                      vertical * static_cast<float>(screen.height)};
  text.fontSize = fontPixels(fontScale, screen.height);
}

}  // namespace sd
