#pragma once

namespace sd {

class HudText;
struct Color;
struct Screen;

// Font size of a legacy screen text: a fraction of the screen height to the nearest whole pixel.
int fontPixels(float fontScale, int screenHeight);
// The shared layout of the legacy screen texts (applied again each frame): colour, pixel offset from
// fractions of the screen size, and the font size.
void layoutHudText(HudText& text, const Color& color, float horizontal, float vertical, float fontScale,
                   const Screen& screen);

}  // namespace sd
