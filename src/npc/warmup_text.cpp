/*
 * Lays out the warm-up line again when the countdown or the screen width has changed, and
 * otherwise leaves the HUD text alone. That lets the wave manager move and recolour the same text
 * during its fade, once the countdown stands still.
 */
#include "npc/warmup_text.h"

#include "engine/world.h"
#include "level/level_rules.h"

namespace sd {

SD_REGISTER_COMPONENT(WarmupText);

void WarmupText::describe(TypeInfo<WarmupText>& t) {
  t.field("warmupGui", &WarmupText::warmupGui)
      .field("waveBegins", &WarmupText::waveBegins)
      .field("waveComplete", &WarmupText::waveComplete)
      .field("robot", &WarmupText::robot);
  describeLine(t);
}

WarmupText::WarmupText() {
  horizontalOffset = 0.65f;
  verticalOffset = 0.96f;
}

void WarmupText::onEnable() {
  fitToScreen();
  oldWarmup_ = -512.f;  // an impossible value, so the first frame lays the line out
}

void WarmupText::onFrame() {
  const int width = world().screen().width;
  if (warmupGui == oldWarmup_ && oldWidth == static_cast<float>(width)) return;
  HudText* text = guiTextComponent.get();
  // Leaving before the old values are stored means the layout is tried again next frame.
  if (!text) return;
  const int height = world().screen().height;
  if (!waveComplete && waveBegins) {
    // The lift is a share of the height: 0.05 on a 1080 pixel screen gives 54 pixels.
    const float up = robot ? 0.05f : 0.f;
    text->pixelOffset = {horizontalOffsetAmt * static_cast<float>(width),
                         (verticalOffsetAmt + up) * static_cast<float>(height)};
  }
  text->text.clear();
  text->fontSize = level_rules::fontPixels(fontScale, height);
  text->color = textColor;
  oldWarmup_ = warmupGui;
  oldWidth = static_cast<float>(width);
}

}  // namespace sd
